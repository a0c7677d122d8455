// The drawing of one on-screen text, which the menus' font layer does: the shell installs it once the
// menus exist. Without it a text is not drawn.
#pragma once

#include <cstdint>

// The text at (x, y) in a 640 by 480 space (y up from the bottom, a negative x centres the text), with its
// colour, size and two style values; answers the drawn width.
using TXT_ScreenTextDrawer = float (*)(const char* text, float x, float y, std::uint32_t colour, float size,
                                       std::uint32_t styleA, std::uint32_t styleB);

void TXT_SetScreenTextDrawer(TXT_ScreenTextDrawer drawer);
// 0 when no drawer is installed.
float TXT_DrawScreenText(const char* text, float x, float y, std::uint32_t colour, float size, std::uint32_t styleA,
                         std::uint32_t styleB);
