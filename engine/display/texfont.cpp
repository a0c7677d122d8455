// stand-in: see texfont.h.
#include "engine/display/texfont.h"

namespace
{
// TEX_FindFontByKey returns pointers into this vector, so they hold only until TEX_StandInSetFonts
// next replaces the records.
std::vector<TEX_Font> g_fonts;
} // namespace

TEX_Font* TEX_FindFontByKey(std::uint32_t key)
{
    for (TEX_Font& font : g_fonts)
    {
        if (font.key == key)
            return &font;
    }
    return nullptr;
}

void TEX_StandInSetFonts(const std::vector<TEX_Font>& fonts)
{
    g_fonts = fonts;
}
