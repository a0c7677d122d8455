// On-screen texts (subtitles, in-game texts, the navigation map's labels) drawn with the default game font.
#pragma once

#include <cstdint>

// One straight text at (x, y) of a 640 by 480 space (y up from the bottom, a negative x centres), scaled by
// its size over the font's SIZE; answers the drawn width in that space. 0 without a game font.
float MENU_DrawScreenText(const char* text, float x, float y, std::uint32_t colour, float size, std::uint32_t styleA,
                          std::uint32_t styleB);
// The width in that space of a text drawn at the size, its action glyphs expanded; 0 without a game font.
float MENU_ScreenTextWidth(const char* text, float size);
