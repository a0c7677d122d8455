/*
 * Builds a saved game in memory: the header fields are appended in file order as little-endian
 * numbers and the data follows unchanged.
 */
#include "tests/support/save_bytes.h"

#include "tests/support/profile_bytes.h"

namespace
{
// Lowest byte first: 0x1234 with width 2 becomes 34 12.
void PutLittle(std::string& bytes, std::uint32_t value, int width)
{
    for (int shift = 0; shift < 8 * width; shift += 8)
    {
        bytes += static_cast<char>((value >> shift) & 0xFF);
    }
}
} // namespace

std::string SaveFileBytes(const SaveFileFields& fields, const std::string& data)
{
    std::string bytes = fields.magic;
    PutLittle(bytes, static_cast<std::uint32_t>(fields.place), 4);
    PutLittle(bytes, static_cast<std::uint32_t>(fields.progress), 4);
    PutLittle(bytes, fields.playSeconds, 4);
    for (std::uint16_t field : fields.time)
    {
        PutLittle(bytes, field, 2);
    }
    // Saves use the profile chunks' check.
    PutLittle(bytes, fields.check >= 0 ? static_cast<std::uint32_t>(fields.check) : ProfileCheck(data), 4);
    // A negative override means the real value. The field is 64 bits wide, so even 0xFFFFFFFF can
    // be forced.
    PutLittle(bytes,
              fields.size >= 0 ? static_cast<std::uint32_t>(fields.size) : static_cast<std::uint32_t>(data.size()), 4);
    return bytes + data;
}

std::string PatternedSaveData(std::size_t size, std::uint32_t seed)
{
    std::string data(size, '\0');
    // The same size and seed repeat the same bytes, so a test can rebuild what it expects.
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& byte : data)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return data;
}
