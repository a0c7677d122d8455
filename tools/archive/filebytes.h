// Whole files as byte vectors, for the archive tool and its descriptions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tvm_tools
{

// Throws std::runtime_error naming the path when the file cannot be read or written.
std::vector<uint8_t> LoadFile(const std::filesystem::path& path);
void SaveFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

} // namespace tvm_tools
