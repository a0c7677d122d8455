/*
 * Opens the file positioned at its end, so that the first position read is its size, then seeks
 * back to the offset.
 */
#include "tests/support/file_bytes.h"

#include <fstream>

std::string TEST_ReadFile(const std::filesystem::path& path, std::uint64_t from)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
    {
        return {};
    }
    const std::streamoff end = in.tellg();
    // An offset at or past the end gives an empty string.
    if (end < 0 || static_cast<std::uint64_t>(end) <= from || !in.seekg(static_cast<std::streamoff>(from)))
    {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(static_cast<std::uint64_t>(end) - from), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Keeps only the bytes really read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}
