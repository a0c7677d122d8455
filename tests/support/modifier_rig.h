// Modifier type tests: stream words, and a rig with the registered types, a display context with its
// work area (the camera and the current object the display-pass types read), objects and one modifier
// loaded from a block. Header-only, so that only the tests that use it link the engine.
#pragma once

#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/display/displaycontext.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/matrix_at.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace mdftest
{
using Words = std::vector<std::uint32_t>;

inline std::uint32_t FloatWord(float f)
{
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

inline MATH_Matrix At(float x, float y, float z)
{
    return MatrixAt(x, y, z);
}

inline MATH_Vector Translation(const MATH_Matrix& m)
{
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

inline MATH_Vector Row(const MATH_Matrix& m, int r)
{
    return {m.m[r][0], m.m[r][1], m.m[r][2]};
}

inline bool Finite(const MATH_Matrix& m)
{
    for (const auto& row : m.m)
    {
        for (float v : row)
        {
            if (!std::isfinite(v))
            {
                return false;
            }
        }
    }
    return true;
}

class ModifierRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MATH_Init();
        MDF_RegisterModifierTypes();
        m_context = std::make_unique<DISP_DisplayContext>();
        m_work = std::make_unique<DISP_FrameWorkArea>();
        m_context->work = m_work.get();
        m_context->camera.placement = MATH_IdentityMatrix;
        m_context->camera.focalX = m_context->camera.focalY = 100.0f;
        m_context->camera.centreX = 320.0f;
        m_context->camera.centreY = 240.0f;
        DISP_CurrentContext = m_context.get();
        m_savedFrameTime = TIM_Clock.frameTime;
        m_savedGameTime = TIM_Clock.gameTimeSeconds;
        TIM_Clock.frameTime = 1.0f / 60.0f;
    }

    void TearDown() override
    {
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        DISP_CurrentContext = nullptr;
        TIM_Clock.frameTime = m_savedFrameTime;
        TIM_Clock.gameTimeSeconds = m_savedGameTime;
        EXPECT_TRUE(m_balance.AtStart());
    }

    // An object with extended data at the matrix; with a father it is attached to it (local matrix
    // computed from both).
    OBJ_GameObject* Object(const MATH_Matrix& matrix, OBJ_GameObject* father = nullptr, std::uint32_t extra = 0)
    {
        std::uint32_t flags = OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | extra;
        if (father)
        {
            flags |= OBJ_ID_ATTACHED;
        }
        OBJ_GameObject* object = OBJ_GameObject_Create(flags);
        object->matrices[0] = matrix;
        if (father)
        {
            object->base->hierarchy->father = father;
            object->base->hierarchy->initialFather = father;
            MATH_Matrix inverse;
            MATH_MatrixInvert(&inverse, &father->matrices[0]);
            MATH_MatrixMul(&object->base->hierarchy->local, &matrix, &inverse);
        }
        m_objects.push_back(object);
        return object;
    }

    // A modifier of the type on the object, linked into its list, loaded from the block; the bytes Load
    // reported go to *consumed.
    MDF_Modifier* Loaded(OBJ_GameObject* object, std::uint32_t type, const Words& block,
                         std::uint32_t* consumed = nullptr)
    {
        MDF_Modifier* modifier = Created(object, type);
        LOA_Cursor cursor = LOA_MakeCursor(block.data(), static_cast<std::uint32_t>(block.size() * 4));
        const std::uint32_t bytes = modifier->type->load(modifier, &cursor);
        EXPECT_FALSE(cursor.overrun);
        if (consumed)
        {
            *consumed = bytes;
        }
        return modifier;
    }

    MDF_Modifier* Created(OBJ_GameObject* object, std::uint32_t type, const void* templateData = nullptr)
    {
        MDF_Modifier* modifier = MDF_CreateModifier(object, type, templateData);
        modifier->next = object->extended->modifiers;
        if (modifier->next)
        {
            modifier->next->previous = modifier;
        }
        object->extended->modifiers = modifier;
        return modifier;
    }

    // The display pass runs each type with the owner as the context's current object.
    void Apply(MDF_Modifier* modifier, void* argument = nullptr)
    {
        m_context->currentObject = modifier->owner;
        modifier->type->apply(modifier, argument);
    }

    AllocBalance m_balance;
    std::unique_ptr<DISP_DisplayContext> m_context;
    std::unique_ptr<DISP_FrameWorkArea> m_work;
    std::vector<OBJ_GameObject*> m_objects;
    float m_savedFrameTime = 0.0f;
    float m_savedGameTime = 0.0f;
};
} // namespace mdftest
