// A folder laid out as the sound library finds its files: the two-file sound archives in it, the folder
// made current for the process and for the file manager, and the read-ahead reader over the disks' device.
#pragma once

#include "tools/archive/namedwriter.h"

#include <filesystem>
#include <string>
#include <vector>

class FileDevice;

// Writes the archive name + ".FAT" (its index) and name + ".BIG" (its data) under folder; name may hold
// sub-folders ("Sound/Sound"), made as needed.
void SaveSoundArchive(const std::filesystem::path& folder, const std::string& name,
                      const std::vector<tvm_tools::NamedFile>& files);
// Makes folder the current one and starts the read-ahead reader; the disks' device, null when a step fails.
FileDevice* UseSoundFolder(const std::filesystem::path& folder);
