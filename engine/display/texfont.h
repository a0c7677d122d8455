// stand-in: the display layer's font records (made from FONTDESC blocks when a font texture is read) are not
// built yet: the table holds only the records it is given.
#pragma once

#include <cstdint>
#include <vector>

struct OBJ_GameObject;

struct TEX_Glyph
{
    // The character's cell in the font texture, 0..1.
    float uLeft;
    float uRight;
    float vTop;
    float vBottom;
    // Added to the cell's width by the text layout.
    float extraA;
    float extraB;
};
static_assert(sizeof(TEX_Glyph) == 24);

// Characters 32 to 255, in code order.
inline constexpr int TEX_FONT_GLYPHS = 224;
inline constexpr int TEX_FONT_FIRST_CODE = 32;

struct TEX_Font
{
    std::uint32_t key = 0;
    std::uint32_t aliasKey = 0;
    OBJ_GameObject* object = nullptr;
    TEX_Glyph glyphs[TEX_FONT_GLYPHS] = {};
    std::uint16_t textureWidth = 0;
    std::uint16_t textureHeight = 0;
};

// The first record with the key; NULL when none.
TEX_Font* TEX_FindFontByKey(std::uint32_t key);
// Replaces the stand-in's records (copied).
void TEX_StandInSetFonts(const std::vector<TEX_Font>& fonts);
