#include "engine/display/geometry.h"

#include "engine/display/standintypes.h"

namespace
{
void CollectSubMaterial(const MAT_Material* list, std::uint32_t number, std::uint8_t* map)
{
    if (number < list->childCount && list->children)
    {
        DISP_MaterialCollectTextures(list->children[number], map);
    }
}
} // namespace

void DISP_Geometry_CollectTextures(DISP_GraphicObject* object, std::uint8_t* map, MAT_Material* material)
{
    if (!material)
    {
        return;
    }
    if (DISP_GraphicObjectTypeIndex(&material->header) != DISP_TYPE_MATERIAL_LIST)
    {
        DISP_MaterialCollectTextures(material, map);
        return;
    }
    // A list: only the sub-materials that the geometry uses. An element's number out of range takes the
    // first sub-material; a sprite list's is skipped.
    const auto* geometry = reinterpret_cast<const DISP_Geometry*>(object);
    for (std::uint32_t i = 0; geometry->elements && i < geometry->elementCount; ++i)
    {
        const std::uint32_t number = geometry->elements[i].materialNumber;
        CollectSubMaterial(material, number < material->childCount ? number : 0, map);
    }
    for (std::uint32_t i = 0; geometry->spriteLists && i < geometry->spriteListCount; ++i)
    {
        CollectSubMaterial(material, geometry->spriteLists[i].materialNumber, map);
    }
}
