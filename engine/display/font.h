// Font records: where each character 32 to 255 of a font texture lies on it, read from the texture's
// FONTDESC block, and the fonts of graphic objects. Records are allocated one by one and never move, so
// text visuals may keep a pointer to theirs while further records are added. A texture's record lasts
// until the text module shuts down; a graphic object's record goes with the object.
#pragma once

#include <cstdint>

struct DISP_GraphicObject;
struct TEX_ImageInfo;

struct TEX_Glyph
{
    float uLeft;
    float uRight;
    float vTop;
    float vBottom;
    float extraA;
    float extraB;
};

inline constexpr int TEX_FONT_FIRST_CODE = 32;
inline constexpr int TEX_FONT_GLYPHS = 224;
inline constexpr int TEX_FONT_MAX_ALIASES = 16;

struct TEX_Font
{
    std::uint32_t key;
    std::uint32_t aliasKey;
    DISP_GraphicObject* object;
    TEX_Glyph glyphs[TEX_FONT_GLYPHS];
    std::uint16_t textureWidth;
    std::uint16_t textureHeight;
};

// After a font texture's pixels were read: the record of the key (made when new) takes the image's size,
// cleared glyphs and, when the texture names a FONTDESC block, its glyphs.
void TEX_RegisterFont(std::uint32_t textureKey, const TEX_ImageInfo* info);
// 1 when the block was read whole; 0 on a format error (the glyphs read so far stay).
int TEX_ReadFontDesc(TEX_Font* font, std::uint32_t key);
// Reads a FONTDESC block held in memory.
int TEX_ReadFontDescBytes(TEX_Font* font, const std::uint8_t* block, std::uint32_t size);
TEX_Font* TEX_FindFontByKey(std::uint32_t key);
// The font of a graphic object: through its material's first texture, else the object's own record
// (made with default glyphs when missing). Null for a null object.
TEX_Font* TEX_GetFont(DISP_GraphicObject* object, std::int32_t n);
void TEX_AddFontAlias(std::uint32_t baseKey, std::uint32_t variantKey);
void TEX_ApplyFontAliases();
std::int32_t TEX_FontCount();
// Frees the record made for the object, if any: called as the object itself is freed, so that the
// record lives no longer than it and a later object at the same address gets a record of its own.
void TEX_ForgetObjectFont(const DISP_GraphicObject* object);
// Frees every record (the text objects' module shutdown).
void TEX_FreeFonts();
