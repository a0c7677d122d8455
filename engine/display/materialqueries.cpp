/*
 * Answers questions about a graphic object that is either a single material or a material list:
 * its flags and transparency, the textures it uses, its colour and its levels, and it can
 * duplicate one. Each function first separates the two kinds through MAT_AsList and then applies
 * the single-material case to one selected sub-material or to the whole list. Results are handed
 * out as pointers into the live material, except for the duplicate, which is a new object.
 */
#include "engine/display/geometry.h"
#include "engine/display/material.h"
#include "engine/display/texture.h"

namespace
{
constexpr std::uint32_t kNullMaterialFlags = 17;
constexpr std::uint32_t kAndedBits = 0x240;

// Sub-material min(n, count - 1) of a list; the material itself otherwise; null for an empty list.
DISP_GraphicObject* Selected(DISP_GraphicObject* material, std::int32_t n)
{
    MAT_MaterialList* list = MAT_AsList(material);
    if (!list)
    {
        return material;
    }
    if (list->count <= 0)
    {
        return nullptr;
    }
    // Both ends are clamped: with three sub-materials, -2 selects 0 and 5 selects 2.
    return list->subMaterials[n < list->count ? (n < 0 ? 0 : n) : list->count - 1];
}

std::uint32_t Flags(DISP_GraphicObject* material, std::int32_t element)
{
    return material->type->ElementFlags(material, element);
}
} // namespace

std::uint32_t DISP_MaterialElementFlags(DISP_GraphicObject* material, std::int32_t element,
                                        const DISP_Geometry* geometry)
{
    if (!material)
    {
        return kNullMaterialFlags;
    }
    if (!MAT_AsList(material) || !geometry || element != -1)
    {
        return Flags(material, element);
    }
    std::uint32_t ored = 0;
    std::uint32_t anded = 0xFFFFFFFF;
    for (std::uint32_t e = 0; e < geometry->elementCount; ++e)
    {
        const std::uint32_t f = Flags(material, static_cast<std::int32_t>(geometry->elements[e].materialNumber));
        ored |= f;
        anded &= f;
    }
    // The extra AND with the OR matters for a geometry without elements: anded is still all ones
    // and ored is 0, so the result is 0 and not 0x240.
    return (ored & ~kAndedBits) | (anded & ored & kAndedBits);
}

std::int32_t DISP_MaterialIsTransparent(DISP_GraphicObject* material, std::int32_t element,
                                        const DISP_Geometry* geometry)
{
    if (!material)
    {
        return 0;
    }
    const std::uint32_t f = Flags(material, element);
    if (!MAT_AsList(material))
    {
        return (f & 0xC0) != 0;
    }
    if (f & 0x40)
    {
        return 1;
    }
    // 0x40 on the list is a final yes and neither bit a final no. With 0x80 alone the elements
    // decide, provided the whole geometry is asked for.
    if (!(f & 0x80))
    {
        return 0;
    }
    if (element != -1 || !geometry)
    {
        return (f & 0xC0) != 0;
    }
    std::uint32_t ored = 0;
    for (std::uint32_t e = 0; e < geometry->elementCount; ++e)
    {
        ored |= Flags(material, static_cast<std::int32_t>(geometry->elements[e].materialNumber));
        if (ored & 0xC0)
        {
            return 1;
        }
    }
    return 0;
}

// Sets entries to 1 and clears none, so one map can gather several materials. The map needs
// DISP_TEXTURE_MAP_SIZE entries, and the caller has to clear it first.
void DISP_MaterialCollectTextures(DISP_GraphicObject* material, std::uint8_t* map)
{
    if (MAT_MaterialList* list = MAT_AsList(material))
    {
        for (std::int32_t i = 0; i < list->count; ++i)
        {
            // A list inside a list is passed over here, whereas the private-level check and the
            // duplication below follow nested lists.
            if (!MAT_AsList(list->subMaterials[i]))
            {
                DISP_MaterialCollectTextures(list->subMaterials[i], map);
            }
        }
        return;
    }
    const MAT_Material* single = MAT_AsMaterial(material);
    for (const MAT_Level* level = single ? single->levels : nullptr; level; level = level->next)
    {
        // Skips negative texture numbers as well as those beyond the map.
        if (level->texture >= 0 && level->texture < DISP_TEXTURE_MAP_SIZE)
        {
            map[level->texture] = 1;
        }
    }
}

// A list counts as private as soon as one sub-material does, at whatever depth; the search stops
// at the first hit.
std::int32_t DISP_MaterialHasPrivateLevels(DISP_GraphicObject* material)
{
    if (MAT_MaterialList* list = MAT_AsList(material))
    {
        for (std::int32_t i = 0; i < list->count; ++i)
        {
            if (DISP_MaterialHasPrivateLevels(list->subMaterials[i]))
            {
                return 1;
            }
        }
        return 0;
    }
    const MAT_Material* single = MAT_AsMaterial(material);
    return single && (single->materialFlags & MAT_FLAG_PRIVATE) ? 1 : 0;
}

// Copies deeply: a list gets a new list with a duplicate in each slot, and each single material is
// copied and marked private, which DISP_MaterialHasPrivateLevels then reports. An object that is
// neither kind yields null, so a slot of the new list can be null.
DISP_GraphicObject* DISP_MaterialDuplicate(DISP_GraphicObject* material)
{
    if (MAT_MaterialList* list = MAT_AsList(material))
    {
        MAT_MaterialList* copy = MAT_ListNewEmpty();
        // The count has to be set before the slots are filled below.
        MAT_ListSetCount(copy, list->count);
        copy->flags = list->flags;
        for (std::int32_t i = 0; i < list->count; ++i)
        {
            copy->subMaterials[i] = DISP_MaterialDuplicate(list->subMaterials[i]);
        }
        return &copy->header;
    }
    const MAT_Material* single = MAT_AsMaterial(material);
    if (!single)
    {
        return nullptr;
    }
    MAT_Material* copy = MAT_Copy(single);
    copy->materialFlags |= MAT_FLAG_PRIVATE;
    return &copy->header;
}

// The result points into the selected material itself, so a write through it recolours everything
// that shares the material. An empty list gives null.
void DISP_MaterialGetColour(DISP_GraphicObject* material, std::uint32_t** out, std::int32_t n)
{
    MAT_Material* selected = MAT_AsMaterial(Selected(material, n));
    *out = selected ? &selected->colour : nullptr;
}

void DISP_VisualGetElement(DISP_GraphicObject* material, MAT_Level** out, std::int32_t n, std::int32_t k)
{
    *out = nullptr;
    MAT_Material* selected = MAT_AsMaterial(Selected(material, n));
    if (!selected || k < 0)
    {
        return;
    }
    MAT_Level* level = selected->levels;
    // Walks k links: 0 gives the first level, and a k past the end runs into the null link and
    // returns null.
    for (; level && k > 0; --k)
    {
        level = level->next;
    }
    *out = level;
}
