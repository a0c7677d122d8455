// The CRC-32 that guards profiles, saved games and AI data: the reflected table of polynomial 0x04C11DB7,
// started at 0xFFFFFFFF and NOT inverted at the end, so every value is the complement of the usual
// CRC-32 ("abc" gives 0xCADBBE3D). Stored values depend on it: never "fix" the missing inversion.
#pragma once

#include <cstddef>
#include <cstdint>

class Crc32Table
{
public:
    constexpr Crc32Table() { Build(); }

    // Fills the table; the shared object is built during constant initialisation, before any user.
    constexpr void Build()
    {
        for (std::uint32_t i = 0; i < 256; ++i)
        {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
            {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            m_table[0][i] = c;
        }
        // Slices 1-7: the same step applied over the following zero bytes, for eight bytes per turn.
        for (int s = 1; s < 8; ++s)
        {
            for (int i = 0; i < 256; ++i)
            {
                const std::uint32_t prev = m_table[s - 1][i];
                m_table[s][i] = m_table[0][prev & 0xFF] ^ (prev >> 8);
            }
        }
    }

    std::uint32_t Update(const void* data, std::size_t n) const;
    std::uint32_t Entry(int i) const { return m_table[0][i]; }

private:
    // Continues the register h over n bytes, eight at a time through the eight slices.
    std::uint32_t UpdateByTable(std::uint32_t h, const std::uint8_t* p, std::size_t n) const;

    std::uint32_t m_table[8][256] = {};
};

// The one table of the process.
extern Crc32Table g_Crc32Table;
