/*
 * Keeps a world's object tables in step with each object's flags. WOR_AddObject lists an object,
 * works out its passive flags, then files it through activation and passive filing. The ACTIVE and
 * FILED bits record those two filings, so neither is done twice and each can be undone. Removal
 * chooses tables by the same flags that filed the object, so a flag that changes in between needs
 * its table corrected as well. The remaining functions walk whole tables to filter, purge, refresh
 * or sort them.
 */
#include "engine/world/worldtables.h"

#include "engine/ai/aiinstance.h"
#include "engine/ai/aiinstrec.h"
#include "engine/ai/airefpatch.h"
#include "engine/display/partgen.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/sound/soundglue.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/rooms.h"
#include "engine/world/world.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

namespace
{
constexpr float kGrowth = 0.1f;

// For tables an object can reach by more than one route, where a plain push would list it twice.
void PushUnlessListed(WOR_ObjectTable* table, OBJ_GameObject* object)
{
    if (!WOR_Table_Contains(table, object))
    {
        WOR_Table_Push(table, object);
    }
}

// The first channel object up the chain of current fathers; null when none.
OBJ_GameObject* ChannelAbove(OBJ_GameObject* object)
{
    OBJ_GameObject* father = OBJ_HasFather(object) ? object->base->hierarchy->father : nullptr;
    // Only fathers are tested, not the object itself. The walk gives up with null when the chain
    // leads back to the object, and the depth limit ends any other loop in the father links.
    for (int depth = 0; father && depth < OBJ_MAX_CHAIN && father != object; ++depth)
    {
        if (father->identityFlags & OBJ_ID_CHANNEL)
        {
            return father;
        }
        father = OBJ_HasFather(father) ? father->base->hierarchy->father : nullptr;
    }
    return nullptr;
}

// The per-part tables of an active object, with the identity bit that files it.
struct PartTable
{
    WOR_ObjectTable WOR_World::*table;
    std::uint32_t bit;
};
// WOR_ActivateObject and LeaveActiveTables both loop over this array, so one row is enough to have
// a table filled and emptied.
constexpr PartTable kPartTables[] = {
    {&WOR_World::animated, OBJ_ID_ANIMATED},
    {&WOR_World::dynamic, OBJ_ID_DYNAMIC},
    {&WOR_World::ai, OBJ_ID_AI},
    {&WOR_World::collisionMap, OBJ_ID_COLLISION_MAP},
    {&WOR_World::zoneSetA, OBJ_ID_ZONE_SET_A},
    {&WOR_World::zoneSetB, OBJ_ID_ZONE_SET_B},
    {&WOR_World::eventTracks, OBJ_ID_EVENT_TRACKS},
    {&WOR_World::attached, OBJ_ID_ATTACHED},
};

// Passive tables 1 to 4 and what files an object into each.
bool InPassiveTable(const OBJ_GameObject* object, int i)
{
    // The first two tables follow identity flags, the last two the bits set in WOR_AddObject. With
    // i from 0 to 3, passiveFlags 0xA files an object into tables 2 and 3, while 0x4 and 0x10 file
    // it nowhere.
    switch (i)
    {
    case 0:
        return object->identityFlags & OBJ_ID_GRAPHIC_OBJECT;
    case 1:
        return object->identityFlags & OBJ_ID_PROCESSED_INACTIVE;
    case 2:
        return object->passiveFlags & 0x2;
    default:
        return object->passiveFlags & 0x8;
    }
}

// Leaves the ACTIVE bit to the caller. The tables are chosen by the object's present identity
// bits, so a bit cleared since activation would leave a stale entry behind.
void LeaveActiveTables(WOR_World* world, OBJ_GameObject* object)
{
    for (const PartTable& part : kPartTables)
    {
        if (object->identityFlags & part.bit)
        {
            WOR_Table_Remove(&(world->*part.table), object);
        }
    }
    if (object->identityFlags & OBJ_ID_ATTACHED)
    {
        WOR_Table_Remove(&world->attachedUnderChannel, object);
    }
    if (object->extended && object->extended->modifiers)
    {
        WOR_Table_Remove(&world->updatePassTable, object);
        WOR_Table_Remove(&world->frameTable, object);
    }
    WOR_Table_Remove(&world->active, object);
}

// Leaves the FILED bit to the caller. The display list is tried for any object, the four tables
// only where InPassiveTable still matches, so passiveFlags must be those the object was filed
// with.
void LeavePassiveTables(WOR_World* world, OBJ_GameObject* object)
{
    MEM_List_Remove(&world->displayOrder, object);
    for (int i = 0; i < 4; ++i)
    {
        if (InPassiveTable(object, i))
        {
            WOR_Table_Remove(&world->passive[i], object);
        }
    }
}
} // namespace

void WOR_Table_Init(WOR_ObjectTable* table, std::uint32_t capacity)
{
    MEM_PairArray_Init(table, capacity, kGrowth);
}

void WOR_Table_Free(WOR_ObjectTable* table)
{
    // A null start marks a table without storage, which has nothing to forget or free.
    if (table->start)
    {
        // A loaded world's entries may still be registered for reference patching.
        AI_RefPatch_ForgetOutPointers(table->start, static_cast<MEM_Pair*>(table->lastSlot) + 1);
        MEM_PairArray_Free(table);
    }
}

void WOR_Table_Reserve(WOR_ObjectTable* table, std::uint32_t capacity)
{
    // The old bounds are taken before the resize, which may move the entries. lastSlot is the last
    // slot itself, hence the + 1 for an end that covers the full capacity.
    const void* first = table->start;
    const void* last = static_cast<MEM_Pair*>(table->lastSlot) + 1;
    MEM_PairArray_Resize(table, capacity);
    // Entries a loader filled may still be registered for reference patching.
    AI_RefPatch_MoveOutPointers(first, last, table->start);
}

// Does not look for duplicates: callers rely on the ACTIVE or FILED bit or check with
// WOR_Table_Contains. Without storage the object is silently dropped.
void WOR_Table_Push(WOR_ObjectTable* table, OBJ_GameObject* object)
{
    if (!table->start)
    {
        return;
    }
    // A full table has end just past lastSlot: with 4 slots in use, end is at index 4 and lastSlot
    // at 3, so a capacity of 5 is asked for.
    if (table->end > table->lastSlot)
    {
        WOR_Table_Reserve(table, MEM_Array_Capacity(table) + 1);
    }
    // Read only now, since the reserve may have moved the storage.
    auto* entry = static_cast<MEM_Pair*>(table->end);
    *entry = {object, object->identityFlags};
    table->end = entry + 1;
    ++table->usedCount;
}

bool WOR_Table_Contains(WOR_ObjectTable* table, const OBJ_GameObject* object)
{
    return table->start && MEM_PairArray_Find(table, object);
}

void WOR_Table_Remove(WOR_ObjectTable* table, const OBJ_GameObject* object)
{
    if (table->start)
    {
        if (MEM_Pair* entry = MEM_PairArray_Find(table, object))
        {
            MEM_PairArray_FreeEntry(table, entry);
        }
    }
}

void WOR_Table_RecordFlags(WOR_ObjectTable* table, const OBJ_GameObject* object)
{
    if (MEM_Pair* entry = table->start ? MEM_PairArray_Find(table, object) : nullptr)
    {
        entry->value = object->identityFlags;
    }
}

MEM_Pair* WOR_Table_Begin(WOR_ObjectTable* table)
{
    return static_cast<MEM_Pair*>(table->start);
}

MEM_Pair* WOR_Table_End(WOR_ObjectTable* table)
{
    return static_cast<MEM_Pair*>(table->end);
}

std::uint32_t WOR_Table_Count(const WOR_ObjectTable* table)
{
    return table->usedCount;
}

// Channels, removed objects and blocked objects are refused. Refusing an object that is already
// active keeps the plain pushes below free of duplicates.
void WOR_ActivateObject(OBJ_GameObject* object, WOR_World* world)
{
    if ((object->secondFlags & OBJ_SF_ACTIVE) || (object->identityFlags & OBJ_ID_CHANNEL) ||
        (object->secondFlags & (OBJ_SF_REMOVED | OBJ_SF_ACTIVATION_BLOCKED)))
    {
        return;
    }
    WOR_Table_Push(&world->active, object);
    object->secondFlags |= OBJ_SF_ACTIVE;
    for (const PartTable& part : kPartTables)
    {
        if (object->identityFlags & part.bit)
        {
            WOR_Table_Push(&(world->*part.table), object);
        }
    }
    // The new ai entry was pushed without regard to its aiState; WOR_UpdatePass sorts the table at
    // the start of its next run and clears this.
    if (object->identityFlags & OBJ_ID_AI)
    {
        world->resortNeeded = 1;
    }
    if (ChannelAbove(object) && WOR_CurrentWorld)
    {
        PushUnlessListed(&WOR_CurrentWorld->attachedUnderChannel, object);
    }
    if (object->extended && object->extended->modifiers)
    {
        WOR_RegisterModifierTables(object, world);
    }
}

// Undoes the active filing only: the object stays in allObjects and in the passive tables.
void WOR_DeactivateObject(OBJ_GameObject* object, WOR_World* world)
{
    if (!(object->secondFlags & OBJ_SF_ACTIVE))
    {
        return;
    }
    object->secondFlags &= ~OBJ_SF_ACTIVE;
    LeaveActiveTables(world, object);
}

// An object with both flags lands in updatePassTable alone, because that push comes first; with
// the steps swapped it would enter both tables.
void WOR_RegisterModifierTables(OBJ_GameObject* object, WOR_World* world)
{
    if (MDF_HasFlag(object, MDF_FLAG_UPDATE))
    {
        PushUnlessListed(&world->updatePassTable, object);
    }
    // The frame bracket takes only objects that the update pass does not already hold.
    if (MDF_HasFlag(object, MDF_FLAG_FRAME) && !WOR_Table_Contains(&world->updatePassTable, object))
    {
        PushUnlessListed(&world->frameTable, object);
    }
}

void WOR_AddToPassiveLists(OBJ_GameObject* object, WOR_World* world)
{
    if ((object->identityFlags & OBJ_ID_CHANNEL) || (object->secondFlags & OBJ_SF_FILED))
    {
        return;
    }
    if (object->secondFlags & OBJ_SF_HIDDEN)
    {
        object->fadeLevel = 0;
        return;
    }
    // FILED is set with each filing, so an object that matches nothing stays without it and can be
    // offered again. One object may be in the display list and several passive tables at once.
    if (MDF_HasFlag(object, MDF_FLAG_DISPLAY) || (object->identityFlags & (OBJ_ID_VISUAL | OBJ_ID_ANIMATED)))
    {
        object->secondFlags |= OBJ_SF_FILED;
        MEM_List_Insert(&world->displayOrder, object);
    }
    for (int i = 0; i < 4; ++i)
    {
        if (InPassiveTable(object, i))
        {
            object->secondFlags |= OBJ_SF_FILED;
            WOR_Table_Push(&world->passive[i], object);
        }
    }
}

void WOR_RemoveFromPassiveLists(OBJ_GameObject* object, WOR_World* world)
{
    if (!(object->secondFlags & OBJ_SF_FILED))
    {
        return;
    }
    object->secondFlags &= ~OBJ_SF_FILED;
    LeavePassiveTables(world, object);
}

// Leaves passiveFlags out of account. WOR_RemoveObject still catches an object filed by those
// alone, through its FILED bit.
bool WOR_NeedsPassiveListing(const OBJ_GameObject* object)
{
    return !(object->identityFlags & OBJ_ID_CHANNEL) &&
           ((object->identityFlags &
             (OBJ_ID_ANIMATED | OBJ_ID_GRAPHIC_OBJECT | OBJ_ID_VISUAL | OBJ_ID_PROCESSED_INACTIVE)) ||
            MDF_HasFlag(object, MDF_FLAG_DISPLAY));
}

void WOR_AddObject(WOR_World* world, OBJ_GameObject* object, std::uint32_t cachedFlags)
{
    if (!WOR_Table_Contains(&world->allObjects, object))
    {
        WOR_Table_Push(&world->allObjects, object);
    }
    if (object->identityFlags & OBJ_ID_CHANNEL)
    {
        return;
    }
    // Has to be worked out before the filing calls at the end, because InPassiveTable reads these
    // bits to choose tables.
    object->passiveFlags = 0;
    if (MDF_FindModifier(object, 39, 1, 0))
    {
        object->passiveFlags |= 0x2;
    }
    if (MDF_FindModifier(object, 41, 1, 0))
    {
        object->passiveFlags |= 0x4;
    }
    if (MDF_FindModifier(object, 27, 0, 0))
    {
        object->passiveFlags |= 0x10;
    }
    const DISP_GraphicObject* graphic = OBJ_GetGraphicObject(object);
    if (DISP_GraphicObjectTypeIndex(graphic) == DISP_TYPE_PARTICLE_GENERATOR &&
        (reinterpret_cast<const DISP_ParticleGenerator*>(graphic)->flags & 0x80))
    {
        object->passiveFlags |= 0x8;
    }
    WOR_ActivateObject(object, world);
    WOR_AddToPassiveLists(object, world);
}

void WOR_DetachChildren(WOR_World* world, OBJ_GameObject* father)
{
    if (!world || !father)
    {
        return;
    }
    const auto detach = [&](OBJ_GameObject* child)
    {
        if (!OBJ_HasFather(child) || child->base->hierarchy->father != father)
        {
            return;
        }
        // Done while the father link still stands, since the lines below erase it.
        if (child->identityFlags & OBJ_ID_REFERENCE_MATRIX)
        {
            ANI_CarryReferenceToWorld(child);
        }
        child->base->hierarchy->father = nullptr;
        child->base->hierarchy->initialFather = nullptr;
        child->identityFlags &= ~OBJ_ID_ATTACHED;
        // Once ATTACHED is cleared, LeaveActiveTables no longer looks into these two tables, so
        // the entries must go now.
        if (child->secondFlags & OBJ_SF_ACTIVE)
        {
            WOR_Table_Remove(&world->attached, child);
            WOR_Table_Remove(&world->attachedUnderChannel, child);
        }
        if (!(child->identityFlags & OBJ_ID_BORROWED_MATRICES))
        {
            MEM_Free(child->base->hierarchy);
        }
        child->base->hierarchy = nullptr;
    };
    WOR_Table_ForEach(&world->allObjects, detach);
}

void WOR_RemoveObject(WOR_World* world, OBJ_GameObject* object)
{
    // A world other than g_SuperWorld gives up only its allObjects entry. The full takedown below,
    // flags included, runs for g_SuperWorld alone.
    if (world && world != g_SuperWorld)
    {
        WOR_Table_Remove(&world->allObjects, object);
        return;
    }
    if (!world)
    {
        return;
    }
    // Otherwise the children would keep a father link to an object that has left.
    if (object->secondFlags & OBJ_SF_HAS_CHILDREN)
    {
        WOR_DetachChildren(world, object);
    }
    WOR_Table_Remove(&world->allObjects, object);
    if (object->secondFlags & OBJ_SF_ACTIVE)
    {
        const bool hasModifiers = object->extended && object->extended->modifiers;
        LeaveActiveTables(world, object);
        if (hasModifiers)
        {
            ROOM_RemoveObject(ROOM_GetManager(), object);
        }
        // While worldCount is above zero the bit stays set, here and for FILED below, even though
        // the tables have been left.
        if (object->worldCount <= 0)
        {
            object->secondFlags &= ~OBJ_SF_ACTIVE;
        }
    }
    if ((object->secondFlags & OBJ_SF_FILED) || WOR_NeedsPassiveListing(object))
    {
        LeavePassiveTables(world, object);
        if (object->worldCount <= 0)
        {
            object->secondFlags &= ~OBJ_SF_FILED;
        }
    }
    // From here on REMOVED makes WOR_ActivateObject refuse the object, and HIDDEN keeps
    // WOR_AddToPassiveLists from filing it.
    object->secondFlags |= OBJ_SF_REMOVED | OBJ_SF_HIDDEN;
    // The record lists its holders: a holder dropped without leaving that list would be written to at the
    // next reset, after its instance is freed.
    if (object->extended && object->extended->ai)
    {
        AI_InstRec_Detach(object->extended->ai);
    }
}

void WOR_RemoveFromItsWorlds(OBJ_GameObject* object)
{
    WOR_RemoveObject(object->world, object);
    if (WOR_CurrentWorld != object->world)
    {
        WOR_RemoveObject(WOR_CurrentWorld, object);
    }
}

int WOR_CollectAttachedObjects(WOR_World* world, const OBJ_GameObject* father, OBJ_GameObject** output, int capacity,
                               bool (*accept)(const OBJ_GameObject*, const void*), const void* context)
{
    int count = 0;
    if (!father)
    {
        return 0;
    }
    WOR_Table_ForEach(&world->allObjects,
                      [&](OBJ_GameObject* object)
                      {
                          // The masked comparison demands ACTIVE set and REMOVED clear in one
                          // test. Capacity is checked before accept, so accept is not called once
                          // the output is full.
                          if ((object->secondFlags & (OBJ_SF_ACTIVE | OBJ_SF_REMOVED)) == OBJ_SF_ACTIVE &&
                              OBJ_HasFather(object) && object->base->hierarchy->father == father && count < capacity &&
                              (!accept || accept(object, context)))
                          {
                              output[count++] = object;
                          }
                      });
    return count;
}

void WOR_MarkObjectsPresent(WOR_World* world)
{
    WOR_Table_ForEach(&world->allObjects, [](OBJ_GameObject* object) { object->secondFlags |= OBJ_SF_PRESENT; });
}

// Chooses by worldCount alone: an object counted more than once is skipped. The others get event 8
// if they have an AI and bit 0x1 is set, then their sounds are stopped and PRESENT is cleared.
void WOR_ReleaseAbsentObjects(WOR_ObjectTable* table)
{
    WOR_Table_ForEach(table,
                      [](OBJ_GameObject* object)
                      {
                          if (object->worldCount > 1)
                          {
                              return;
                          }
                          if (object->extended && object->extended->ai && (object->thirdFlags & 0x1))
                          {
                              AI_RaiseEvent(object, 8);
                          }
                          SNDG_StopObjectSounds(object, 1);
                          SNDG_StopObjectSounds(object, 2);
                          object->secondFlags &= ~OBJ_SF_PRESENT;
                      });
}

// The output must not be the input, since it is emptied before the walk. The test reads the
// objects' present flags, not the cached ones, and the input's cache is brought up to date
// afterwards.
void WOR_FilterTable(WOR_ObjectTable* output, std::uint32_t mask, WOR_ObjectTable* input)
{
    MEM_Array_Clear(output);
    WOR_Table_ForEach(input,
                      [&](OBJ_GameObject* object)
                      {
                          if (object->identityFlags & mask)
                          {
                              WOR_Table_Push(output, object);
                          }
                      });
    WOR_RefreshCachedFlags(input);
}

void WOR_RebuildAttachedUnderChannel(WOR_ObjectTable* attached)
{
    WOR_World* world = WOR_CurrentWorld;
    if (!world)
    {
        return;
    }
    MEM_Array_Clear(&world->attachedUnderChannel);
    WOR_Table_ForEach(attached,
                      [&](OBJ_GameObject* object)
                      {
                          // The channel may be anywhere up the chain, not just the direct father.
                          if ((object->identityFlags & OBJ_ID_ATTACHED) && !(object->identityFlags & OBJ_ID_CHANNEL) &&
                              ChannelAbove(object))
                          {
                              PushUnlessListed(&world->attachedUnderChannel, object);
                          }
                      });
}

void WOR_RefreshCachedFlags(WOR_ObjectTable* table)
{
    for (MEM_Pair* entry = WOR_Table_Begin(table); entry && entry != WOR_Table_End(table); ++entry)
    {
        // A free slot holds a free-list link, which a write of flags could destroy.
        if (!ENG_IsFreeSlot(entry) && entry->ptr)
        {
            entry->value = static_cast<OBJ_GameObject*>(entry->ptr)->identityFlags;
        }
    }
}

// Drops entries whose flags changed, within the mask, since they were cached. Cached 0x5 against a
// present 0x4 differs in 0x1: mask 0x1 drops the entry, mask 0x2 keeps it. Refreshing the cache
// first would hide the change.
void WOR_PurgeMismatched(WOR_ObjectTable* table, std::uint32_t mask)
{
    for (MEM_Pair* entry = WOR_Table_Begin(table); entry && entry < WOR_Table_End(table); ++entry)
    {
        if (!ENG_IsFreeSlot(entry) && entry->ptr &&
            ((entry->value ^ static_cast<OBJ_GameObject*>(entry->ptr)->identityFlags) & mask))
        {
            MEM_PairArray_FreeEntry(table, entry);
        }
    }
}

// Sorts by ascending aiState, with objects that have no extended block at 127. Keys index arrays
// of 256, so aiState must lie within 0 to 255. Entries with equal keys may change their relative
// order.
void WOR_SortByAIState(WOR_ObjectTable* table)
{
    if (!table->start)
    {
        return;
    }
    // Gaps are closed first, because key follows the ptr of each entry up to the end.
    MEM_PairArray_Compact(table);
    auto* entries = WOR_Table_Begin(table);
    const std::size_t count = static_cast<std::size_t>(WOR_Table_End(table) - entries);
    auto key = [](const MEM_Pair& entry)
    {
        const auto* object = static_cast<const OBJ_GameObject*>(entry.ptr);
        return object->extended ? object->extended->aiState : 127;
    };
    // Counting sort in place: each entry is swapped into the next free place of its key's range.
    std::uint32_t next[256] = {};
    std::uint32_t end[256] = {};
    for (std::size_t i = 0; i < count; ++i)
    {
        ++end[key(entries[i])];
    }
    // Turns the counts into ranges with the end excluded: for keys 2, 0, 2, key 0 gets places 0 to
    // 1 and key 2 gets places 1 to 3.
    std::uint32_t start = 0;
    for (int k = 0; k < 256; ++k)
    {
        next[k] = start;
        start += end[k];
        end[k] = start;
    }
    for (int k = 0; k < 256; ++k)
    {
        // In that example place 0 holds a 2, which is swapped with place 1 and brings back the 0,
        // so one swap sorts all three. Ranges below k are already complete, so target is never
        // less than k.
        while (next[k] < end[k])
        {
            const int target = key(entries[next[k]]);
            if (target == k)
            {
                ++next[k];
            }
            else
            {
                std::swap(entries[next[k]], entries[next[target]++]);
            }
        }
    }
}
