// stand-in: see textureupdate.h.
#include "engine/display/textureupdate.h"

namespace
{
// Keeps the latest updates only, so that a long run does not grow it without bound.
constexpr std::size_t kJournalLimit = 16;
std::vector<DISP_TextureUpdate> g_updates;

struct GreyRamp
{
    std::uint32_t colours[256];
    GreyRamp()
    {
        for (std::uint32_t i = 0; i < 256; ++i)
        {
            colours[i] = 0xFF000000u | i << 16 | i << 8 | i;
        }
    }
};
} // namespace

void DISP_UpdateTextureImage(std::uint16_t texture, const std::uint32_t* image, std::uint32_t width,
                             std::uint32_t height)
{
    if (g_updates.size() == kJournalLimit)
    {
        g_updates.erase(g_updates.begin());
    }
    g_updates.push_back(
        {texture, width, height, std::vector<std::uint32_t>(image, image + std::size_t{width} * height)});
}

const std::uint32_t* DISP_GetRipplePalette()
{
    static const GreyRamp ramp;
    return ramp.colours;
}

std::vector<DISP_TextureUpdate> DISP_TakeTextureUpdates()
{
    std::vector<DISP_TextureUpdate> taken;
    taken.swap(g_updates);
    return taken;
}
