// stand-in: see texture.h.
#include "engine/display/texture.h"

#include "engine/display/displaycontext.h"
#include "engine/display/dyntexture.h"
#include "engine/display/texpalette.h"

#include <cstring>
#include <deque>
#include <memory>

namespace
{
std::vector<TEX_Texture>& Table()
{
    static std::vector<TEX_Texture> table;
    return table;
}
} // namespace

TEX_Texture* TEX_FindTexture(std::uint32_t key)
{
    for (TEX_Texture& texture : Table())
    {
        if (texture.key == key)
            return &texture;
    }
    return nullptr;
}

TEX_Texture* TEX_GetTexture(std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < Table().size() ? &Table()[static_cast<std::size_t>(index)]
                                                                           : nullptr;
}

void TEX_AddRef(std::int32_t index)
{
    if (TEX_Texture* texture = TEX_GetTexture(index))
    {
        ++texture->state;
    }
}

void TEX_ReleaseTexture(std::int32_t index)
{
    TEX_Texture* texture = TEX_GetTexture(index);
    if (texture && (texture->state & 0x1FFFFFFF) != 0)
    {
        --texture->state;
    }
}

std::int32_t TEX_AddTexture(std::uint32_t key, bool isPrivate)
{
    if (key == 0xFFFFFFFF)
    {
        return -1;
    }
    if (TEX_Texture* texture = TEX_FindTexture(key); texture && !isPrivate)
    {
        return texture->index;
    }
    TEX_Texture entry;
    entry.key = key;
    entry.index = static_cast<std::int16_t>(Table().size());
    Table().push_back(entry);
    return entry.index;
}

void TEX_StandInSetTextures(const std::vector<TEX_Texture>& textures)
{
    Table() = textures;
    for (std::size_t i = 0; i < Table().size(); ++i)
        Table()[i].index = static_cast<std::int16_t>(i);
}

namespace
{
TEX_StandInCounts g_counts{};
}

namespace
{
// A deque, so that entries stay where they are while copies are added.
std::deque<TEX_Palette>& Palettes()
{
    static std::deque<TEX_Palette> table;
    return table;
}

std::vector<std::unique_ptr<std::uint8_t[]>>& CopiedColours()
{
    static std::vector<std::unique_ptr<std::uint8_t[]>> copies;
    return copies;
}
} // namespace

TEX_Palette* TEX_GetPalette(std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < Palettes().size()
               ? &Palettes()[static_cast<std::size_t>(index)]
               : nullptr;
}

void TEX_StandInSetPalettes(const std::vector<TEX_Palette>& palettes)
{
    Palettes().assign(palettes.begin(), palettes.end());
    CopiedColours().clear();
    for (std::size_t i = 0; i < Palettes().size(); ++i)
        Palettes()[i].index = static_cast<std::int16_t>(i);
}

std::int32_t TEX_DuplicatePalettized(std::int32_t index)
{
    const TEX_Texture* source = TEX_GetTexture(index);
    const TEX_Palette* palette = source ? TEX_GetPalette(source->wordA) : nullptr;
    if (!palette || !(source->kindFlags & TEX_KIND_PALETTISED))
    {
        return index;
    }
    TEX_Palette copy = *palette;
    copy.index = static_cast<std::int16_t>(Palettes().size());
    if (palette->colours)
    {
        const std::uint32_t size = TEX_PaletteDataSize(palette);
        CopiedColours().push_back(std::make_unique<std::uint8_t[]>(size));
        std::memcpy(CopiedColours().back().get(), palette->colours, size);
        copy.colours = reinterpret_cast<std::uint32_t*>(CopiedColours().back().get());
    }
    Palettes().push_back(copy);
    TEX_Texture duplicate = *source;
    duplicate.kindFlags |= TEX_KIND_PRIVATE;
    duplicate.wordA = copy.index;
    duplicate.state = 0;
    duplicate.index = static_cast<std::int16_t>(Table().size());
    Table().push_back(duplicate);
    return duplicate.index;
}

TEX_Descriptor* TEX_GetDescriptor(std::uint32_t key, const std::uint8_t* block, std::uint32_t length)
{
    return nullptr;
}

void TEX_InitTables()
{
    ++g_counts.initTables;
}

void TEX_FreeTables()
{
    ++g_counts.freeTables;
}

std::int32_t TEX_AttachWorld(DISP_DisplayContext* context, WOR_World* world)
{
    if (!context)
    {
        return 0;
    }
    if (context->attachedWorld && context->attachedWorld != world)
    {
        DISP_CurrentContext = context;
        TEX_CloseDynamicTextures(context);
        context->attachedWorld = nullptr;
    }
    DISP_CurrentContext = context;
    context->attachedWorld = world;
    return 1;
}

const TEX_StandInCounts& TEX_StandInGetCounts()
{
    return g_counts;
}
