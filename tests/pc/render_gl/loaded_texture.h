// A 32-bit texture handed to the renderer's texture manager as the display layer hands one over: texels in
// the file's byte order (red, green, blue, alpha), which the renderer swaps as it loads them.
#pragma once

#include "engine/display/teximage.h"
#include "pc/render/pctexturemanager.h"

#include <cstdint>
#include <vector>

inline HRESULT TEST_LoadRgbaTexture(std::int32_t index, int width, int height, std::vector<std::uint8_t> rgba)
{
    TEX_ImageInfo image{};
    image.width = static_cast<std::uint16_t>(width);
    image.height = static_cast<std::uint16_t>(height);
    image.depth = 32;
    image.subFormat = 0x10;
    image.pixels = rgba.data();
    return g_PCTextureManager.LoadTexture(index, image);
}
