#include "tests/support/profile_bytes.h"

std::string ChunkBodyBytes(std::uint16_t version, const std::vector<std::uint32_t>& words)
{
    std::string bytes;
    bytes += static_cast<char>(version & 0xFF);
    bytes += static_cast<char>(version >> 8);
    for (std::uint32_t word : words)
    {
        for (int shift = 0; shift < 32; shift += 8)
        {
            bytes += static_cast<char>((word >> shift) & 0xFF);
        }
    }
    return bytes;
}
