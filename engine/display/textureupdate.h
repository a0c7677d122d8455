// stand-in: the display layer's texture-update callback (code 37) and the ripple palette are not built
// yet: an update is kept as a journal entry holding the image, and the palette is a grey ramp.
#pragma once

#include <cstdint>
#include <vector>

struct DISP_TextureUpdate
{
    std::uint16_t texture;
    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::uint32_t> image;
};

// Hands a new image of the texture to the display.
void DISP_UpdateTextureImage(std::uint16_t texture, const std::uint32_t* image, std::uint32_t width,
                             std::uint32_t height);
// 256 colours for the ripple field's shade bytes.
const std::uint32_t* DISP_GetRipplePalette();
// Test control: the updates since the last take, oldest first.
std::vector<DISP_TextureUpdate> DISP_TakeTextureUpdates();
