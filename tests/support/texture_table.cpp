/*
 * Rebuilds the texture and palette tables from plain records: each key is added to the fresh
 * tables first, and the entry this yields is then filled in field by field.
 */
#include "tests/support/texture_table.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

void TextureTable_Set(const std::vector<TEX_Texture>& textures, const std::vector<TEX_Palette>& palettes)
{
    TEX_InitTables();
    for (const TEX_Texture& given : textures)
    {
        TEX_Texture* entry = TEX_GetTexture(TEX_AddTexture(given.key, true));
        entry->wordA = given.wordA;
        entry->wordB = given.wordB;
        entry->kindFlags = given.kindFlags;
        entry->size = given.size;
        // The in-use bit stays as adding the key left it; the given state can add other bits but
        // clears none.
        entry->state |= given.state & ~TEX_STATE_IN_USE;
    }
    for (const TEX_Palette& given : palettes)
    {
        TEX_Palette* entry = TEX_GetPalette(TEX_AddPalette(given.key, true));
        entry->flags = given.flags;
        entry->state |= given.state & ~TEX_STATE_IN_USE;
        // Without given colours the entry keeps what adding the key left there.
        if (given.colours)
        {
            const std::uint32_t size = TEX_PaletteDataSize(&given);
            entry->colours = static_cast<std::uint32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(size));
            std::memcpy(entry->colours, given.colours, size);
        }
    }
}
