// stand-in: see collision.h.
#include "engine/collision/collision.h"

#include "engine/base/vec3.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

void DYN_ChangeFlags(DYN_DynamicsData* record, std::uint32_t newFlags, std::uint32_t oldFlags)
{
    newFlags = (newFlags & 0xE) ? newFlags & ~1u : newFlags | 1u;
    const std::uint32_t changed = newFlags ^ record->flags;
    if (changed & DYN_F_FORCE)
    {
        if (newFlags & DYN_F_FORCE)
        {
            record->force = DYN_CreateForceRecord();
            DYN_InitForceRecord(record->force, &MATH_ZeroVector, &MATH_ZeroVector, &MATH_ZeroVector, 1.0f);
            newFlags &= ~2u;
        }
        else
        {
            MEM_Free(record->force);
            record->force = nullptr;
        }
    }
    if (changed & DYN_F_ROTATION)
    {
        MEM_Free(record->rotation);
        record->rotation = (newFlags & DYN_F_ROTATION) ? DYN_CreateRotationRecord() : nullptr;
    }
    if (changed & DYN_F_FACTOR)
    {
        MEM_Free(record->factor);
        record->factor = (newFlags & DYN_F_FACTOR) ? DYN_CreateFactorRecord() : nullptr;
        if (record->factor)
        {
            DYN_InitFactorRecord(record->factor);
        }
    }
    if (changed & DYN_F_CONSTRAINT)
    {
        MEM_Free(record->constraint);
        record->constraint = (newFlags & DYN_F_CONSTRAINT) ? DYN_CreateConstraintRecord() : nullptr;
    }
    record->flags = newFlags;
}

// An empty list of networks.
struct WAY_NetworkList
{
    std::uint32_t count;
};

void* WAY_LoadNetworkList(std::uint32_t position)
{
    return OBJ_AllocZeroed(sizeof(WAY_NetworkList));
}

void WAY_ActivateNetworks(WAY_NetworkList* list, WOR_World* world) {}

void WAY_ResetNetwork(WAY_NetworkList* list) {}

void WAY_FreeNetworkList(WAY_NetworkList* list)
{
    if (list)
    {
        LOA_ForgetAddress(list);
        MEM_Free(list);
    }
}
