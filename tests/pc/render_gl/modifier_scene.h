// What the modifier goldens share: a material of one untextured level built by hand, and an owner of
// modifiers at the identity with a visual, its list loaded from written records and its drawing-pass
// modifiers built as the world display builds them (inside the owner's drawing, with its model-view on the
// matrix stack).
#pragma once

#include "engine/display/displaycontext.h"
#include "engine/display/material.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "tests/support/hand_materials.h"
#include "tools/archive/modifierblocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct TEST_LevelMaterial
{
    TEST_LevelMaterial(std::uint32_t flags, std::uint32_t colour)
    {
        level.texture = -1;
        level.flags = flags;
        material = TEST_NewMaterial(&level, 1);
        material->colour = colour;
        MAT_ComputeFlags(material);
    }
    ~TEST_LevelMaterial()
    {
        material->levels = nullptr;
        TEST_FreeMaterial(&material->header);
    }
    TEST_LevelMaterial(const TEST_LevelMaterial&) = delete;
    TEST_LevelMaterial& operator=(const TEST_LevelMaterial&) = delete;

    MAT_Level level{};
    MAT_Material* material = nullptr;
};

struct TEST_ModifierOwner
{
    TEST_ModifierOwner() : object(OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_VISUAL))
    {
        object->matrices[0] = MATH_IdentityMatrix;
    }
    ~TEST_ModifierOwner() { OBJ_GameObject_Remove(object, 0); }
    TEST_ModifierOwner(const TEST_ModifierOwner&) = delete;
    TEST_ModifierOwner& operator=(const TEST_ModifierOwner&) = delete;

    // The records loaded as the owner's list; the first modifier.
    MDF_Modifier* Load(const std::vector<tvm_tools::ModifierRecordDesc>& records)
    {
        const std::vector<std::uint8_t> list = tvm_tools::WriteModifierList(records, {});
        LOA_Cursor cursor = LOA_MakeCursor(list.data(), static_cast<std::uint32_t>(list.size()));
        EXPECT_GE(MDF_LoadModifierList(&object->extended->modifiers, &cursor, 1, object), 0);
        return object->extended->modifiers;
    }
    // Every modifier's unapply with the graphic object, the owner's matrix pushed over the context's and the
    // graphic object left current, as the owner's geometry draw leaves it.
    void BuildInsideItsDrawing(DISP_DisplayContext* context, DISP_GraphicObject* graphic)
    {
        context->currentGraphicObject = graphic;
        DISP_MatrixStack_Push(&context->stack, &object->matrices[0]);
        for (MDF_Modifier* m = object->extended->modifiers; m; m = m->next)
        {
            m->type->unapply(m, graphic);
        }
        DISP_MatrixStack_Drop(&context->stack);
    }

    OBJ_GameObject* object;
};
