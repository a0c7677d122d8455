// The temporary files of fuzz targets. Fuzzers and the tests that replay their seeds run by the hundred,
// side by side: each process has folders of its own, removed with what they hold when it ends normally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// This process's folder for the prefix under the temporary folder, made at the first call.
std::filesystem::path FUZZ_ScratchFolder(const std::string& prefix);
// Writes the bytes as "Talvan.bf" in the prefix's folder; the file's path in Windows form.
std::string FUZZ_WriteScratchArchive(const std::string& prefix, const std::uint8_t* data, std::size_t size);
