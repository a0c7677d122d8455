/*
 * Renders a fixed range of character codes from a font file through FreeType into plain bitmaps.
 * The library is opened first, then the face, then the pixel size is set, and a failure at one of
 * these steps returns nothing. A code that cannot be rendered only leaves its own slot empty.
 */
#include "tools/display/glyphraster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace tvm_tools
{
namespace
{
struct LibraryDone
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDone
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// FreeType's metrics are in 26.6 fixed point.
int Pixels(FT_Pos value)
{
    // Rounds up to whole pixels: 65 (just over one pixel) gives 2, while 64 gives 1.
    return static_cast<int>((value + 63) >> 6);
}

// FreeType reuses the face's one slot at the next load, so the pixels must be copied out here.
RasterGlyph Copied(const FT_GlyphSlot slot)
{
    RasterGlyph glyph;
    glyph.advance = static_cast<int>(slot->advance.x >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.rows = static_cast<int>(slot->bitmap.rows);
    glyph.coverage.reserve(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows));
    for (int y = 0; y < glyph.rows; ++y)
    {
        // Rows lie pitch bytes apart, which can be more than the width, so they are copied one by
        // one.
        const unsigned char* row = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(y) * slot->bitmap.pitch;
        glyph.coverage.insert(glyph.coverage.end(), row, row + glyph.width);
    }
    return glyph;
}
} // namespace

std::optional<RasterFont> RasteriseFont(const std::string& path, int pixelSize)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
    {
        return std::nullopt;
    }
    // Declared before the face so that it is destroyed after it; FT_Done_FreeType would otherwise
    // free the face first.
    const std::unique_ptr<FT_LibraryRec_, LibraryDone> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), path.c_str(), 0, &rawFace) != 0)
    {
        return std::nullopt;
    }
    const std::unique_ptr<FT_FaceRec_, FaceDone> face(rawFace);
    if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixelSize)) != 0)
    {
        return std::nullopt;
    }
    RasterFont font;
    font.ascent = Pixels(face->size->metrics.ascender);
    // FreeType gives the descender as negative below the baseline, hence the sign change.
    font.descent = Pixels(-face->size->metrics.descender);
    for (std::size_t i = 0; i < kRasterCodes; ++i)
    {
        // Index 0 means the face lacks the character; loading it would draw the missing-glyph box.
        const FT_UInt index = FT_Get_Char_Index(face.get(), static_cast<FT_ULong>(kRasterFirstCode + i));
        // A glyph without ink (the space) comes with an empty bitmap of no particular mode.
        if (index != 0 && FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER) == 0 &&
            (face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || face->glyph->bitmap.width == 0 ||
             face->glyph->bitmap.rows == 0))
        {
            font.glyphs[i] = Copied(face->glyph);
        }
    }
    return font;
}

} // namespace tvm_tools
