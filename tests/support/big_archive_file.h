// Engine archives as files for the loader's tests.
#pragma once

#include "tests/support/temp_dir.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes the bytes under the folder and returns the file's Windows-form path ("C:\..."), the form in
// which the game names its archive to the file manager and the C streams.
std::string WriteArchiveFile(const TempDir& dir, const std::vector<uint8_t>& bytes,
                             const std::string& name = "Talvan.bf");
