// The texture settings of a display context's device, and the skip over the streamed archive's textures.
#pragma once

#include <cstdint>

struct TEX_TextureSettings;

inline constexpr std::uint32_t TEX_SETTINGS_INITIAL_FLAGS = 0x90710D;
// The first word of the streamed file that ends the textures.
inline constexpr std::uint32_t TEX_STREAM_END_MARKER = 0x0FF7C0DE;

void TEX_InitTextureSettings(TEX_TextureSettings* settings);
// In speed mode, reads the streamed files whatever their key up to and including the one that starts with
// the end marker (at least one file), or to the end of the bin; the any-key fetch is off afterwards.
// Nothing outside speed mode.
void TEX_SkipStreamedTextures();
