// Runs a test body in a forked child whose current folder is the given one: for code that reads and
// writes files relative to the current folder.
#pragma once

#include "tests/support/child_process.h"

#include <filesystem>
#include <functional>

ChildResult RunInFolder(const std::filesystem::path& folder, const std::function<int()>& body);
