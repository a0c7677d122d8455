/*
 * Forwards each on-screen text to the installed drawer through one function pointer; installing
 * null switches drawing off again.
 */
#include "engine/display/screentextdraw.h"

namespace
{
TXT_ScreenTextDrawer g_drawer = nullptr;
} // namespace

void TXT_SetScreenTextDrawer(TXT_ScreenTextDrawer drawer)
{
    g_drawer = drawer;
}

float TXT_DrawScreenText(const char* text, float x, float y, std::uint32_t colour, float size, std::uint32_t styleA,
                         std::uint32_t styleB)
{
    return g_drawer ? g_drawer(text, x, y, colour, size, styleA, styleB) : 0.0f;
}
