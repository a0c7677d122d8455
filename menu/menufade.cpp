// stand-in: see menufade.h.
#include "menu/menufade.h"

#include <atomic>

namespace
{
// Atomic, so threads can set and read the level without a data race; values are stored without
// clamping.
std::atomic<float> g_fadeLevel{0.0f};
std::atomic<int> g_fontRefreshes{0};
} // namespace

void MENU_SetFadeLevel(float level)
{
    g_fadeLevel = level;
}

float MENU_GetFadeLevel()
{
    return g_fadeLevel;
}

void MENU_RefreshFontReferences()
{
    ++g_fontRefreshes;
}

int MENU_FontRefreshCount()
{
    return g_fontRefreshes;
}
