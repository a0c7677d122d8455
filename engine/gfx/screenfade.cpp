// stand-in: see screenfade.h.
#include "engine/gfx/screenfade.h"

#include <cstdio>
#include <mutex>

namespace
{
std::mutex g_lock;
std::vector<std::string> g_fades;
} // namespace

void GFX_StartScreenFade(std::uint32_t colour, float fadeIn, float hold, float fadeOut)
{
    char line[96];
    std::snprintf(line, sizeof line, "0x%08X %g %g %g", colour, fadeIn, hold, fadeOut);
    std::lock_guard<std::mutex> guard(g_lock);
    g_fades.emplace_back(line);
}

std::vector<std::string> GFX_TakeScreenFades()
{
    std::lock_guard<std::mutex> guard(g_lock);
    std::vector<std::string> fades;
    // Swapping with an empty list hands over the recorded fades and leaves none behind in one
    // locked step, so a fade turns up in one take and not the next.
    fades.swap(g_fades);
    return fades;
}
