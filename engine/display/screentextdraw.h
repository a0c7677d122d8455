// stand-in: the text drawing of screen texts (the menus' font renderer) is not built yet: each call is
// kept as a journal line for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Draws the text in a 640 by 480 space (y from the bottom) with the colour, size and two style values.
void TXT_DrawScreenText(const char* text, float x, float y, std::uint32_t colour, float size,
                        std::uint32_t styleA, std::uint32_t styleB);
// Test control: "text x y colour size" lines since the last take, oldest first.
std::vector<std::string> TXT_TakeDrawnScreenTexts();
