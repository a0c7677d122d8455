/*
 * Fetches a palette's block by key, matches its byte size against a table of known layouts and
 * unpacks the colours into one 32-bit array owned by the palette entry. The flags set on the way
 * record what was found, and TEX_PaletteDataSize works from them alone.
 */
#include "engine/display/texpalette.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/texblock.h"

namespace
{
struct Layout
{
    std::uint32_t size;
    std::uint32_t colours;
    std::uint32_t bytesPerColour;
};

// Sizes must match exactly, and only colours x bytesPerColour bytes are read: a 2176-byte block
// yields 256 x 4 = 1024.
constexpr Layout kLayouts[] = {
    {48, 16, 3}, {64, 16, 4}, {256, 16, 4}, {768, 256, 3}, {1024, 256, 4}, {2176, 256, 4},
};
} // namespace

bool TEX_LoadPalette(TEX_Palette* palette, bool argb)
{
    std::uint32_t size = 0;
    const std::uint8_t* block = TEX_FetchBlock(palette->key, &size);
    if (!block)
    {
        return false;
    }
    for (const Layout& layout : kLayouts)
    {
        if (layout.size != size)
        {
            continue;
        }
        palette->flags |= TEX_PALETTE_LOADED | TEX_PALETTE_KEEPS_DATA;
        palette->flags |= layout.colours == 16 ? TEX_PALETTE_16 : 0;
        palette->flags |= layout.bytesPerColour == 4 ? TEX_PALETTE_32BIT : 0;
        auto* colours =
            static_cast<std::uint32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(std::size_t{layout.colours} * 4));
        for (std::uint32_t i = 0; i < layout.colours; ++i)
        {
            const std::uint8_t* c = block + i * layout.bytesPerColour;
            const std::uint32_t alpha = layout.bytesPerColour == 4 ? c[3] : 0xFF;
            colours[i] = argb ? alpha << 24 | std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2]
                              : alpha << 24 | std::uint32_t{c[2]} << 16 | std::uint32_t{c[1]} << 8 | c[0];
        }
        palette->colours = colours;
        return true;
    }
    // Still a success, so the caller counts the palette as loaded; the null colours later make
    // TEX_ExpandPalettized refuse it.
    palette->flags |= TEX_PALETTE_UNKNOWN_SIZE;
    palette->colours = nullptr;
    return true;
}

std::uint32_t TEX_PaletteDataSize(const TEX_Palette* palette)
{
    const std::uint32_t colours = (palette->flags & TEX_PALETTE_16) ? 64 : 1024;
    return colours + ((palette->flags & TEX_PALETTE_EXTRA_DATA) ? 128 : 0);
}
