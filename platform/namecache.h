// Finds the real name of a folder entry that equals a wanted name without regard to ASCII case. Listings of
// the folders searched are kept. A folder of a local file system is watched for changes (by anyone) while its
// listing is kept, and the listing answers as long as no change came; otherwise a kept answer is checked
// against the disk before it is given and a miss reads the folder again, so files that come and go never
// make it wrong. While every folder on the way to a listed one is watched as well (none of them a link) and
// no notice has named a step of the way, the listing answers without a look at the folder itself; a mount
// made over the way meanwhile goes unseen, as mounts send no notices.
#pragma once

#include <optional>
#include <string>

// The entry of the folder (a Linux path) whose name folds to the same text as the name; the lowest such
// name in byte order when several do. Nothing when no entry matches or the folder cannot be read; then
// *folderFound, when given, tells whether the folder itself is there.
std::optional<std::string> PLAT_FindFoldedName(const std::string& folder, const std::string& name,
                                               bool* folderFound = nullptr);
