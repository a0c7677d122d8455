// stand-in: the display layer's texture table is not built yet: it holds only the entries the stand-in is
// given, and loads nothing.
#pragma once

#include <cstdint>
#include <vector>

struct TEX_Texture
{
    std::uint32_t key = 0;
    // Width and height in pixels for an ordinary texture.
    std::int16_t wordA = 0;
    std::int16_t wordB = 0;
    std::uint16_t kindFlags = 0;
    std::int16_t index = 0;
    std::uint32_t state = 0;
    std::int32_t size = 0;
};

// The first entry with the key; NULL when none.
TEX_Texture* TEX_FindTexture(std::uint32_t key);
// Replaces the stand-in's table (the entries are copied; their index fields are set to their slots).
void TEX_StandInSetTextures(const std::vector<TEX_Texture>& textures);
