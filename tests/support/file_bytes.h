// A file's bytes from an offset to its end, read in one go (an empty string when it cannot be read).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

std::string TEST_ReadFile(const std::filesystem::path& path, std::uint64_t from = 0);
