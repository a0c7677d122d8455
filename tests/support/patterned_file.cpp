/*
 * PatternBytes uses absolute offsets, so any slice equals the same range of a written file.
 */
#include "tests/support/patterned_file.h"

std::uint8_t PatternByte(std::uint64_t i)
{
    // Byte 1 is 0x9E and byte 2 is 0x3C, as the product's higher bits are dropped.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(i * 2654435761u) >> 24);
}

std::string PatternBytes(std::uint64_t offset, std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
    {
        bytes[i] = static_cast<char>(PatternByte(offset + i));
    }
    return bytes;
}

std::filesystem::path WritePatternedFile(const TempDir& dir, const std::string& relative, std::uint64_t size)
{
    return dir.Write(relative, PatternBytes(0, size));
}
