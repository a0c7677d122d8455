// Runs a test body in a forked child whose current folder is the given one: for code that reads and
// writes files relative to the current folder.
#pragma once

#include "tests/support/child_process.h"

#include <filesystem>
#include <functional>

ChildResult RunInFolder(const std::filesystem::path& folder, const std::function<int()>& body);
// Runs the body (ASSERT_* allowed) so and expects it to pass there.
void ExpectPassesInFolder(const std::filesystem::path& folder, const std::function<void()>& body);

// As RunInFolder, in a fresh process (see ExpectPassesInFreshProcess): for code that reaches the file
// manager, which a process makes once, over the folder current then, with disk threads a fork lacks.
void ExpectPassesInFreshProcessIn(const std::filesystem::path& folder, const std::function<void()>& body);
