// The escape language of text objects: counting the letters a text makes and writing them.
#pragma once

#include <cstdint>

struct DISP_TextVisual;

// Letters DISP_Text_Parse writes for the text.
std::int32_t DISP_Text_CountLetters(const char* text);
// Writes the letters of the text from letter `first` on, at most `maximum` (and never past the array),
// starting at the given size (fractions of the view) and colour; the number written.
std::int32_t DISP_Text_Parse(DISP_TextVisual* visual, std::int32_t first, const char* text, std::int32_t maximum,
                             float width, float height, std::uint32_t colour);
// The key name an input-action glyph stands for; null for other characters.
const char* DISP_Text_ActionGlyphText(std::uint8_t character);
