// Finds the real name of a folder entry that equals a wanted name without regard to ASCII case. Listings of
// the folders searched are kept, and a kept answer is checked against the disk before it is given, so that
// files created or removed by anyone never make it wrong.
#pragma once

#include <optional>
#include <string>

// The entry of the folder (a Linux path) whose name folds to the same text as the name; the lowest such
// name in byte order when several do. Nothing when no entry matches or the folder cannot be read.
std::optional<std::string> PLAT_FindFoldedName(const std::string& folder, const std::string& name);
