#include "engine/display/geometry.h"

#include "engine/display/material.h"

namespace
{
void CollectSubMaterial(MAT_MaterialList* list, std::uint32_t number, std::uint8_t* map)
{
    if (number < static_cast<std::uint32_t>(list->count) && list->subMaterials)
    {
        DISP_MaterialCollectTextures(list->subMaterials[number], map);
    }
}
} // namespace

void DISP_Geometry_CollectTextures(DISP_GraphicObject* object, std::uint8_t* map, DISP_GraphicObject* material)
{
    if (!material)
    {
        return;
    }
    MAT_MaterialList* list = MAT_AsList(material);
    if (!list)
    {
        DISP_MaterialCollectTextures(material, map);
        return;
    }
    // A list: only the sub-materials that the geometry uses. An element's number out of range takes the
    // first sub-material; a sprite list's is skipped.
    const auto* geometry = reinterpret_cast<const DISP_Geometry*>(object);
    const auto count = static_cast<std::uint32_t>(list->count > 0 ? list->count : 0);
    for (std::uint32_t i = 0; geometry->elements && i < geometry->elementCount; ++i)
    {
        const std::uint32_t number = geometry->elements[i].materialNumber;
        CollectSubMaterial(list, number < count ? number : 0, map);
    }
    for (std::uint32_t i = 0; geometry->spriteLists && i < geometry->spriteListCount; ++i)
    {
        CollectSubMaterial(list, geometry->spriteLists[i].materialNumber, map);
    }
}
