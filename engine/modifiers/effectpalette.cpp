/*
 * Recolours the palette of a palettised texture used by one child of an object's selector
 * material, and puts the old colours back. Saving comes first: it may move the selector's children
 * onto a private copy of the texture, then takes a snapshot of the entries. Recolouring and the
 * gradient read the snapshot and write the live palette, so repeated calls with a changing factor
 * do not build on each other's result. Each write ends with a refresh request to the display
 * driver. The snapshot is handed to the caller, and nothing here frees it.
 */
#include "engine/modifiers/effectpalette.h"

#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/driverinterface.h"
#include "engine/display/material.h"
#include "engine/display/texpalette.h"
#include "engine/display/texture.h"
#include "engine/display/visual.h"
#include "engine/modifiers/colourspace.h"
#include "engine/world/gameobject.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint32_t kLevelOwnPalette = 0x100;
constexpr std::uint32_t kExtraDataOffset = 96;

struct Entries
{
    TEX_Palette* palette;
    std::uint32_t* at;
    std::uint32_t count;
};

std::int32_t LevelTexture(const MAT_Material* child)
{
    return child->levels ? child->levels->texture : -1;
}

// The entries of the palette of a palettised texture that lie within the palette's data.
Entries PaletteEntries(std::int32_t textureIndex)
{
    const TEX_Texture* texture = TEX_GetTexture(textureIndex);
    TEX_Palette* palette =
        texture && (texture->kindFlags & TEX_KIND_PALETTISED) ? TEX_GetPalette(texture->wordA) : nullptr;
    if (!palette || !palette->colours)
    {
        return {nullptr, nullptr, 0};
    }
    const std::uint32_t size = TEX_PaletteDataSize(palette);
    const std::uint32_t offset = (palette->flags & TEX_PALETTE_EXTRA_DATA) ? kExtraDataOffset : 0;
    // The size is compared before subtracting because both values are unsigned and would wrap.
    // With the offset of 96, 608 bytes of data give 128 entries, 1120 or more give 256, and 96 or
    // fewer give 0.
    const std::uint32_t count = size > offset ? std::min(MDF_PALETTE_ENTRIES, (size - offset) / 4) : 0;
    auto* at = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(palette->colours) + offset);
    return {palette, at, count};
}

void Reload(const TEX_Palette* palette)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (context && context->driver.l_Request)
    {
        context->driver.l_Request(DISP_REQUEST_PALETTE_REFRESH, palette->index);
    }
}

// The upper bound of an alpha range in entry order: alpha x 2^24 + 0xFFFFFF, all values from 256 on.
std::uint64_t AlphaCeiling(std::int64_t alpha)
{
    // Alpha 127 gives 0x7FFFFFFF, so every entry whose top byte is 127 passes, whatever its colour
    // bits are.
    return alpha >= 256 ? 0xFFFFFFFFu : static_cast<std::uint64_t>(alpha) * 0x1000000u + 0xFFFFFFu;
}

std::uint32_t Burnt(std::uint32_t saved, float f)
{
    // The burnt colour comes with a top byte of 0, so the blend's alpha is masked off and the
    // saved alpha is put back.
    return (saved & 0xFF000000u) | (DISP_ColorLerp(saved, MDF_Effect_BurntColor(saved), f) & 0xFFFFFFu);
}

// Every child of the selector drawn with the old texture moves to the new one.
void MoveChildren(MAT_MaterialList* selector, std::int32_t from, std::int32_t to)
{
    for (std::int32_t i = 0; i < selector->count; ++i)
    {
        MAT_Material* child = MAT_AsMaterial(selector->subMaterials[i]);
        if (child && child->levels && child->levels->texture == from)
        {
            // Each moved child gives up one reference on the old texture and takes one on the new,
            // which keeps the counts in step with the levels.
            child->levels->texture = static_cast<std::int16_t>(to);
            TEX_ReleaseTexture(from);
            TEX_AddRef(to);
        }
    }
}

MAT_MaterialList* Selector(const OBJ_GameObject* owner)
{
    if (!owner || !(owner->identityFlags & OBJ_ID_VISUAL) || !owner->base || !owner->base->visual)
    {
        return nullptr;
    }
    return MAT_AsList(owner->base->visual->material);
}
} // namespace

MAT_Material* MDF_Effect_FindChildTexture(const OBJ_GameObject* owner, std::int32_t index)
{
    MAT_MaterialList* selector = Selector(owner);
    if (!selector || index < 0 || index >= selector->count)
    {
        return nullptr;
    }
    return MAT_AsMaterial(selector->subMaterials[index]);
}

void MDF_Effect_SavePalette(const OBJ_GameObject* owner, std::int32_t index, std::uint32_t** saved)
{
    // A held snapshot must not be replaced: once the palette has been recoloured, a second save
    // would record burnt colours as the originals.
    if (*saved || index < 0)
    {
        return;
    }
    MAT_Material* child = MDF_Effect_FindChildTexture(owner, index);
    if (!child)
    {
        return;
    }
    const std::int32_t textureIndex = LevelTexture(child);
    const TEX_Texture* texture = TEX_GetTexture(textureIndex);
    if (texture && child->levels && (child->levels->flags & kLevelOwnPalette) &&
        (texture->kindFlags & TEX_KIND_PALETTISED) && !(texture->kindFlags & TEX_KIND_PRIVATE))
    {
        // A private copy, so that only this object's material changes colour.
        const std::int32_t copy = TEX_DuplicatePalettized(textureIndex);
        if (copy != textureIndex)
        {
            MoveChildren(Selector(owner), textureIndex, copy);
        }
    }
    // The texture is looked up again because the move above may have changed the child's level.
    // The snapshot then belongs to the same palette that later calls write.
    const Entries entries = PaletteEntries(LevelTexture(child));
    if (!entries.palette)
    {
        return;
    }
    auto* copy = static_cast<std::uint32_t*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(MDF_PALETTE_ENTRIES * sizeof(std::uint32_t)));
    // A palette with fewer than 256 entries leaves the rest of the snapshot at zero instead of
    // undefined.
    std::fill_n(copy, MDF_PALETTE_ENTRIES, 0u);
    std::copy_n(entries.at, entries.count, copy);
    *saved = copy;
}

void MDF_Effect_RestorePalette(MAT_Material* child, const std::uint32_t* saved)
{
    const Entries entries = child && saved ? PaletteEntries(LevelTexture(child)) : Entries{};
    if (!entries.palette)
    {
        return;
    }
    std::copy_n(saved, entries.count, entries.at);
    Reload(entries.palette);
}

void MDF_Effect_RecolourPalette(MAT_Material* child, float f, std::uint32_t lowestAlpha, std::uint32_t highestAlpha,
                                const std::uint32_t* saved)
{
    const Entries entries = child && saved ? PaletteEntries(LevelTexture(child)) : Entries{};
    if (!entries.palette)
    {
        return;
    }
    // Whole packed entries are compared, so a range of 16 to 127 accepts 0x10000000 to 0x7FFFFFFF.
    // In 64 bits a lowest alpha of 256 lies above every entry and selects none, where 32 bits
    // would wrap to 0.
    const std::uint64_t floor = std::uint64_t{lowestAlpha} * 0x1000000u;
    const std::uint64_t ceiling = AlphaCeiling(highestAlpha);
    for (std::uint32_t i = 0; i < entries.count; ++i)
    {
        const std::uint32_t s = saved[i];
        if (s >= floor && s <= ceiling)
        {
            entries.at[i] = Burnt(s, f);
        }
    }
    Reload(entries.palette);
}

void MDF_Effect_GradientPalette(MAT_Material* child, std::int32_t a, std::int32_t b, const std::uint32_t* saved)
{
    const Entries entries = child && saved ? PaletteEntries(LevelTexture(child)) : Entries{};
    if (!entries.palette)
    {
        return;
    }
    const std::uint64_t ceiling = AlphaCeiling(b);
    for (std::uint32_t i = 0; i < entries.count; ++i)
    {
        const std::uint32_t s = saved[i];
        const std::int32_t alpha = static_cast<std::int32_t>(s >> 24);
        // With a = 64 and b = 128, alpha 32 gets the full weight 1, alpha 96 gets 1 - 32/64 = 0.5
        // and alpha 128 gets 0. Entries above b would get a negative weight; the test below skips
        // them and they keep what the live palette holds.
        const float w = alpha < a ? 1.0f : 1.0f - static_cast<float>(alpha - a) / static_cast<float>(b - a);
        if (s <= ceiling)
        {
            entries.at[i] = Burnt(s, w);
        }
    }
    Reload(entries.palette);
}

std::uint32_t MDF_Effect_BurntColor(std::uint32_t colour)
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    DISP_RgbToHslToRgb(&r, &g, &b, static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                       static_cast<int>((colour >> 16) & 0xFF), 0.6f, 0.32f);
    return r | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16);
}
