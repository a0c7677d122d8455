// The texture settings of a display context's device, and the skip over the streamed archive's textures.
#pragma once

#include <cstdint>

struct TEX_TextureSettings;

inline constexpr std::uint32_t TEX_SETTINGS_INITIAL_FLAGS = 0x90710D;
// Bits of the settings' flags word that the texture pass reads.
inline constexpr std::uint32_t TEX_SETTINGS_POW2_RESIZE = 0x4;
inline constexpr std::uint32_t TEX_SETTINGS_MIP_CHAINS = 0x8;
inline constexpr std::uint32_t TEX_SETTINGS_24BIT = 0x200;
inline constexpr std::uint32_t TEX_SETTINGS_16BIT = 0x400;
// All three: the device takes palettised textures.
inline constexpr std::uint32_t TEX_SETTINGS_PALETTES = 0x7000;
// 32-bit colours go to the device as 0xAARRGGBB.
inline constexpr std::uint32_t TEX_SETTINGS_ARGB = 0x100000;
// Palette colour data stays after the palettes are created.
inline constexpr std::uint32_t TEX_SETTINGS_KEEP_PALETTES = 0x800000;
// The first word of the streamed file that ends the textures.
inline constexpr std::uint32_t TEX_STREAM_END_MARKER = 0x0FF7C0DE;

void TEX_InitTextureSettings(TEX_TextureSettings* settings);
// In speed mode, reads the streamed files whatever their key up to and including the one that starts with
// the end marker (at least one file), or to the end of the bin; the any-key fetch is off afterwards.
// Nothing outside speed mode.
void TEX_SkipStreamedTextures();
