// stand-in: see standintypes.h.
#include "engine/display/standintypes.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

namespace
{
template <class Record, std::uint32_t Type> DISP_GraphicObject* NewRecord()
{
    return DISP_AllocGraphicObject(sizeof(Record), Type);
}

template <class Record, std::uint32_t Type>
DISP_GraphicObject* LoadRecord(DISP_GraphicObject*, LOA_Cursor*, WOR_World*, std::uint32_t)
{
    return NewRecord<Record, Type>();
}

void ReinitMaterial(DISP_GraphicObject* object)
{
    ++reinterpret_cast<MAT_Material*>(object)->reinitCount;
}

std::uint32_t MaterialFlags(DISP_GraphicObject* object, std::int32_t)
{
    return reinterpret_cast<MAT_Material*>(object)->flags;
}
} // namespace

void MAT_RegisterTypes()
{
    for (const std::uint32_t index : {DISP_TYPE_MATERIAL_LIST, DISP_TYPE_MATERIAL})
    {
        DISP_GraphicObjectType& type = DISP_GraphicObjectTypes[index];
        type.New = index == DISP_TYPE_MATERIAL ? NewRecord<MAT_Material, DISP_TYPE_MATERIAL>
                                               : NewRecord<MAT_Material, DISP_TYPE_MATERIAL_LIST>;
        type.Load = index == DISP_TYPE_MATERIAL ? LoadRecord<MAT_Material, DISP_TYPE_MATERIAL>
                                                : LoadRecord<MAT_Material, DISP_TYPE_MATERIAL_LIST>;
        type.Reinit = ReinitMaterial;
        type.ElementFlags = MaterialFlags;
    }
}

void MAT_AddUse(MAT_Material* material)
{
    if (material)
    {
        DISP_RetainGraphicObject(&material->header);
    }
}

void MAT_Release(MAT_Material* material)
{
    if (material)
    {
        DISP_ReleaseGraphicObject(&material->header);
    }
}

void MAT_Reinit(MAT_Material* material)
{
    if (material)
    {
        DISP_ReinitGraphicObject(&material->header);
    }
}

void DISP_MaterialCollectTextures(MAT_Material*, std::uint8_t*) {}

void DISP_VisualGetElement(MAT_Material* material, MAT_Level** out, std::uint32_t materialIndex,
                           std::uint32_t levelIndex)
{
    *out = nullptr;
    if (material && DISP_GraphicObjectTypeIndex(&material->header) == DISP_TYPE_MATERIAL_LIST)
    {
        material = materialIndex < material->childCount && material->children
                       ? material->children[materialIndex]
                       : nullptr;
    }
    if (material && material->levels && levelIndex < material->levelCount)
    {
        *out = &material->levels[levelIndex];
    }
}
