// A palette entry of the palette table and the reading of its block, whose size selects the layout.
#pragma once

#include <cstdint>

// Palette flags.
inline constexpr std::uint8_t TEX_PALETTE_16 = 0x01;
inline constexpr std::uint8_t TEX_PALETTE_32BIT = 0x02;
inline constexpr std::uint8_t TEX_PALETTE_UNKNOWN_SIZE = 0x04;
inline constexpr std::uint8_t TEX_PALETTE_LOADED = 0x08;
inline constexpr std::uint8_t TEX_PALETTE_KEEPS_DATA = 0x10;
inline constexpr std::uint8_t TEX_PALETTE_EXTRA_DATA = 0x40;

struct TEX_Palette
{
    std::uint32_t key;
    // 16 or 256 32-bit colours, owned by the entry while present.
    std::uint32_t* colours;
    std::uint8_t flags;
    std::int16_t index;
    std::uint32_t state;
};

// Bytes of the palette's colour data: 1024, 1152 with the extra data, 64 for 16 colours, 192 for both.
std::uint32_t TEX_PaletteDataSize(const TEX_Palette* palette);

// Reads the palette's block: 48 and 768 bytes are 16 or 256 R, G, B colours; 64 and 1024 bytes the same
// with alpha; 256 and 2176 bytes hold 16 or 256 R, G, B, A colours in their first 64 or 1024 bytes. With
// argb each colour becomes 0xAARRGGBB, otherwise the bytes R, G, B, A (alpha 0xFF for 3-byte colours).
// A block of any other size gives flag 0x04 and no colours. False when the key has no block.
bool TEX_LoadPalette(TEX_Palette* palette, bool argb);
