// A rope of eight segments of length 0.5 over segment objects hanging straight down from the owner at the
// origin; each segment object's initial father is the owner. Everything goes when the rig does.
#pragma once

#include "engine/base/fasttables.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/rope.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "tools/archive/simblocks.h"

#include <vector>

// The owner points at the rig's own group, the group at the table, and the table at the vector's
// storage. The rig must therefore stay where it was built, and segments must not grow after
// construction.
struct RopeRig
{
    static constexpr int kSegments = 8;
    static constexpr float kLength = 0.5f;

    RopeRig()
    {
        MATH_Init();
        MDF_RegisterModifierTypes();
        owner = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
        for (int i = 0; i < kSegments; ++i)
        {
            OBJ_GameObject* segment = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED);
            segment->base->hierarchy->initialFather = owner;
            // Row 3 holds the translation: segment 0 hangs at z = -0.5 and segment 7 at z = -4.
            segment->matrices->m[3][2] = -kLength * static_cast<float>(i + 1);
            segments.push_back(segment);
        }
        // Filled after the last push_back, because a growing vector moves its storage and would
        // leave the table with a stale pointer.
        table = {static_cast<std::uint32_t>(segments.size()), segments.data()};
        group = {&table, 0, 1};
        owner->extended->group = &group;
        tvm_tools::RopeBlockDesc block;
        block.segmentLength = kLength;
        for (int i = 0; i < kSegments; ++i)
        {
            block.segments.push_back({MDF_RS_FREE, static_cast<std::uint32_t>(i)});
        }
        const std::vector<std::uint32_t> words = tvm_tools::RopeBlockWords(block);
        modifier = MDF_CreateModifier(owner, MDF_TYPE_ROPE, nullptr);
        owner->extended->modifiers = modifier;
        // The cursor takes its length in bytes, hence 4 per word. The words last only until the
        // constructor returns.
        LOA_Cursor cursor = LOA_MakeCursor(words.data(), static_cast<std::uint32_t>(words.size() * 4));
        modifier->type->load(modifier, &cursor);
        // An overrun does not stop the constructor, so a test that depends on the block has to
        // look at this flag.
        loaded = !cursor.overrun;
        modifier->type->reinit(modifier);
    }
    ~RopeRig()
    {
        // The owner lets go of the group and the modifier before the modifier is destroyed, so its
        // own removal below finds neither pointer.
        owner->extended->group = nullptr;
        owner->extended->modifiers = nullptr;
        MDF_DestroyModifier(modifier);
        for (OBJ_GameObject* object : segments)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        OBJ_GameObject_Remove(owner, 0);
    }
    RopeRig(const RopeRig&) = delete;
    RopeRig& operator=(const RopeRig&) = delete;

    MDF_RopeData* R() const { return static_cast<MDF_RopeData*>(modifier->data); }

    OBJ_GameObject* owner = nullptr;
    std::vector<OBJ_GameObject*> segments;
    LST_ObjectTable table{};
    LST_TableRef group{};
    MDF_Modifier* modifier = nullptr;
    bool loaded = false;
};
