// Whole files as byte vectors, for the archive tool and its descriptions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tvm_tools
{

// Throws std::runtime_error naming the path when the file cannot be read or written.
std::vector<uint8_t> LoadFile(const std::filesystem::path& path);
void SaveFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// The main of a tool run as "PROGRAM KIND DESCRIPTION OUTPUT...": fewer than three arguments print the usage
// and give 2; an exception prints "PROGRAM: DESCRIPTION: what" and gives 1; otherwise run's status.
using DescriptionRun = int (*)(std::string_view kind, const std::filesystem::path& description, char** outputs,
                               int outputCount);
int RunDescriptionTool(const char* program, const char* usage, int argc, char** argv, DescriptionRun run);

} // namespace tvm_tools
