// An owner at (1, 2, 3) with a strand modifier of two points (no objects) and a descent that runs: active,
// 4.5 of 10 travelled at speed 3 (start speed 2), its point at (0.5, 0.25, -1) in the owner's axes.
// Tests change the descent's fields to put it where they need. Everything goes when the scene does.
#pragma once

#include "engine/base/fasttables.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/strand.h"
#include "engine/world/gameobject.h"
#include "tools/archive/simblocks.h"

#include <vector>

struct StrandScene
{
    StrandScene()
    {
        MATH_Init();
        MDF_RegisterModifierTypes();
        owner = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
        owner->matrices->m[3][0] = 1.0f;
        owner->matrices->m[3][1] = 2.0f;
        owner->matrices->m[3][2] = 3.0f;
        tvm_tools::StrandBlockDesc block;
        block.flags = MDF_STRAND_NO_OBJECTS;
        block.points = {{MDF_SP_FIXED, 0}, {0, 1}};
        block.links = {{0, 1, 1.0f}};
        const std::vector<std::uint32_t> words = tvm_tools::StrandBlockWords(block);
        modifier = MDF_CreateModifier(owner, MDF_TYPE_STRAND, nullptr);
        owner->extended->modifiers = modifier;
        LOA_Cursor cursor = LOA_MakeCursor(words.data(), static_cast<std::uint32_t>(words.size() * 4));
        modifier->type->load(modifier, &cursor);
        loaded = !cursor.overrun;
        modifier->type->reinit(modifier);
        MDF_StrandDescent& d = S()->descent;
        d.mode = MDF_DESCENT_SWING_NEGATIVE_X;
        d.active = 1;
        d.distance = 10.0f;
        d.travelled = 4.5f;
        d.speed = 3.0f;
        d.startSpeed = 2.0f;
        d.point = {0.5f, 0.25f, -1.0f};
        d.pointWorld = {1.5f, 2.25f, 2.0f};
    }
    ~StrandScene()
    {
        owner->extended->modifiers = nullptr;
        MDF_DestroyModifier(modifier);
        OBJ_GameObject_Remove(owner, 0);
    }
    MDF_StrandData* S() const { return static_cast<MDF_StrandData*>(modifier->data); }
    std::vector<OBJ_GameObject*> Objects() const { return {owner}; }

    OBJ_GameObject* owner = nullptr;
    MDF_Modifier* modifier = nullptr;
    bool loaded = false;
};
