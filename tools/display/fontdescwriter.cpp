/*
 * Serialises a font description front to back with no stored counts, so the glyph section's end
 * can be told only by its -1 code.
 */
#include "tools/display/fontdescwriter.h"

#include <bit>

namespace tvm_tools
{

std::vector<uint8_t> FontDescBlock(const FontDesc& desc, const TexForm& form)
{
    // The tag goes in as single bytes, so the form's byte order does not touch it.
    std::vector<uint8_t> out = {'F', 'O', 'N', 'T', 'D', 'E', 'S', 'C'};
    TexFieldWriter w(out, form.bigEndian);
    w.U32(desc.secondSection);
    for (const FontDescGlyph& glyph : desc.glyphs)
    {
        w.U32(glyph.code);
        for (float value : glyph.rectangle)
        {
            w.U32(std::bit_cast<uint32_t>(value));
        }
    }
    if (desc.endFirstSection)
    {
        w.U32(0xFFFFFFFF);
    }
    // Not tied to secondSection: entries are written even when that flag is 0.
    for (const FontDescExtra& extra : desc.extras)
    {
        w.U32(extra.code);
        w.U32(std::bit_cast<uint32_t>(extra.a));
        w.U32(std::bit_cast<uint32_t>(extra.b));
    }
    w.U32(desc.endMarker);
    return out;
}

} // namespace tvm_tools
