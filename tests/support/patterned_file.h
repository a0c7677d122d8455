// Files whose byte i is the top byte of the 32-bit product i x 2654435761, so that a byte read from the
// wrong place shows.
#pragma once

#include "tests/support/temp_dir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

std::uint8_t PatternByte(std::uint64_t i);
// The bytes from offset on.
std::string PatternBytes(std::uint64_t offset, std::size_t size);
// Writes a patterned file of that size under the folder and returns its full path.
std::filesystem::path WritePatternedFile(const TempDir& dir, const std::string& relative, std::uint64_t size);
