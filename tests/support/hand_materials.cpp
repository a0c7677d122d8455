/*
 * Builds material and list records from the material module around levels and sub-materials that
 * stay with the test. Freeing a record therefore releases only the record and, for a list, its
 * slot array.
 */
#include "tests/support/hand_materials.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

MAT_Level* TEST_LinkLevels(MAT_Level* levels, int n)
{
    for (int i = 0; i < n; ++i)
    {
        levels[i].next = i + 1 < n ? &levels[i + 1] : nullptr;
    }
    return n > 0 ? levels : nullptr;
}

MAT_Material* TEST_NewMaterial(MAT_Level* levels, int n)
{
    auto* material = reinterpret_cast<MAT_Material*>(MAT_New());
    material->levels = TEST_LinkLevels(levels, n);
    return material;
}

MAT_MaterialList* TEST_NewMaterialList(std::initializer_list<DISP_GraphicObject*> subMaterials)
{
    MAT_MaterialList* list = MAT_ListNewEmpty();
    MAT_ListSetCount(list, static_cast<std::int32_t>(subMaterials.size()));
    int i = 0;
    for (DISP_GraphicObject* sub : subMaterials)
    {
        list->subMaterials[i++] = sub;
    }
    return list;
}

void TEST_FreeMaterial(DISP_GraphicObject* material)
{
    if (MAT_MaterialList* list = MAT_AsList(material))
    {
        // The slot array goes first, since the list record that holds its pointer is freed next.
        MEM_Free(list->subMaterials);
    }
    DISP_FreeGraphicObject(material);
}
