// World re-initialisation: every object loaded with the world goes back to its initial state, every
// object spawned since goes away, and the world's passes, views, links, effects, input and sound start
// over.
#include "engine/ai/aicustomdata.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aimessages.h"
#include "engine/base/engclock.h"
#include "engine/base/tolerance.h"
#include "engine/collision/collision.h"
#include "engine/collision/navtable.h"
#include "engine/collision/reportindex.h"
#include "engine/collision/volume.h"
#include "engine/gfx/effect.h"
#include "engine/sound/soundglue.h"
#include "engine/world/animation.h"
#include "engine/world/broadphase.h"
#include "engine/world/engglobals.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/objsoundslots.h"
#include "engine/world/shellhooks.h"
#include "engine/world/voicemessages.h"
#include "engine/world/world.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldload.h"
#include "engine/world/worldtables.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>
#include <utility>
#include <vector>

std::int32_t WOR_Reinitialising = 0;

namespace
{
constexpr std::uint8_t kViewReset = 0x2;
// With this reason OBJ_ResetForReason skips OBJ_Reinit but still runs all its other steps.
constexpr std::uint32_t kReasonDuplicate = 13;
constexpr std::uint32_t kSecondFlagsClearedByReset = 0x20000 | 0x80000000;
constexpr std::uint16_t kExtendedFlagCleared = 0x8;
// One bit of passBits for each entry of the world's passCounters, in the same order.
constexpr std::uint8_t kStatePassBits[3] = {0x20, 0x40, 0x80};

// The pointer may outlive its object, so it is only compared with table entries until StillListed
// confirms it. The index is the slot the object had when the snapshot was taken.
struct SnapshotEntry
{
    OBJ_GameObject* object;
    std::size_t index;
};

// Removing one object may remove others (a group's channel members, the scripts of AI event 6), so an
// entry of the snapshot is only read once the table shows it still there.
bool StillListed(WOR_ObjectTable* table, const SnapshotEntry& entry)
{
    MEM_Pair* begin = WOR_Table_Begin(table);
    const std::size_t count = begin ? static_cast<std::size_t>(WOR_Table_End(table) - begin) : 0;
    // Tries the remembered slot first, against the table's present bounds. An object that has
    // moved, say from slot 5 to slot 2, fails here and is found by the search below.
    if (entry.index < count && !ENG_IsFreeSlot(begin + entry.index) && begin[entry.index].ptr == entry.object)
    {
        return true;
    }
    return MEM_PairArray_Find(table, entry.object) != nullptr;
}

// Copies the live entries so that the table may change while the caller walks them. Free slots are
// skipped but still counted in the index: live entries in slots 0 and 2 are recorded with 0 and 2.
std::vector<SnapshotEntry> Snapshot(WOR_ObjectTable* table)
{
    std::vector<SnapshotEntry> snapshot;
    MEM_Pair* begin = WOR_Table_Begin(table);
    for (MEM_Pair* entry = begin; entry && entry != WOR_Table_End(table); ++entry)
    {
        if (!ENG_IsFreeSlot(entry) && entry->ptr)
        {
            snapshot.push_back({static_cast<OBJ_GameObject*>(entry->ptr), static_cast<std::size_t>(entry - begin)});
        }
    }
    return snapshot;
}

// Takes every spawned object of the snapshot that the table still lists out of the world and the game.
void RemoveSpawned(WOR_World* world, WOR_ObjectTable* table, const std::vector<SnapshotEntry>& snapshot)
{
    for (const SnapshotEntry& entry : snapshot)
    {
        // The order of the two tests matters: the object's flags may be read only after
        // StillListed has shown that the object is still there.
        if (!StillListed(table, entry) || !(entry.object->identityFlags & OBJ_ID_GENERATED))
        {
            continue;
        }
        OBJ_GameObject* object = entry.object;
        // The object leaves the tables and broad phase of the world being reset, then the tables
        // of its own world if that is another one. OBJ_GameObject_Remove comes last because
        // object->world is still read before it.
        WOR_RemoveObject(world, object);
        WOR_BroadPhase_Remove(object, world);
        if (object->world && object->world != world)
        {
            WOR_RemoveObject(object->world, object);
        }
        OBJ_GameObject_Remove(object, 0);
    }
}

// Takes all snapshots before the first reset, then resets the objects loaded with the world, then
// removes the spawned ones. Both passes therefore work from the objects listed on entry, whatever
// a reset or removal does to the tables.
void ResetAndRemoveObjects(WOR_World* world, std::uint32_t reason)
{
    const std::vector<SnapshotEntry> snapshot = Snapshot(&world->allObjects);
    // The super world runs the objects of the worlds merged into it, and a copy made at run time is listed
    // by the world of the object that placed it, not by the super world: those copies go too.
    std::vector<std::pair<WOR_World*, std::vector<SnapshotEntry>>> placed;
    if (world == g_SuperWorld)
    {
        for (WOR_World* merged : WOR_MergedWorlds())
        {
            if (merged != world)
            {
                placed.emplace_back(merged, Snapshot(&merged->allObjects));
            }
        }
    }
    for (const SnapshotEntry& entry : snapshot)
    {
        // Tested again for each object, since resetting an earlier one may have taken this one
        // out.
        if (StillListed(&world->allObjects, entry) && !(entry.object->identityFlags & OBJ_ID_GENERATED))
        {
            OBJ_ResetForReason(entry.object, reason);
        }
    }
    RemoveSpawned(world, &world->allObjects, snapshot);
    for (const auto& [merged, entries] : placed)
    {
        RemoveSpawned(world, &merged->allObjects, entries);
    }
}

// Keeps only view 0, which must exist, and clears its camera object. With three views, views 1 and
// 2 lose their active flag and update callback before the count drops to 1; the loop needs the old
// count.
void ResetViews(WOR_World* world)
{
    for (std::uint32_t i = 1; i < world->viewCount; ++i)
    {
        world->views[i].flags &= static_cast<std::uint8_t>(~WOR_VIEW_ACTIVE);
        world->views[i].update = nullptr;
    }
    world->viewCount = 1;
    world->views[0].cameraObject = nullptr;
}

void ClearPairBits(WOR_BroadPhase* set)
{
    if (!set)
    {
        return;
    }
    for (WOR_BroadPhaseAxis* axis : set->axes)
    {
        std::memset(axis->bits, 0, sizeof axis->bits);
    }
}

// The world whose tables the reset takes the object out of and files it back into: the one it runs in, since
// a merged object lives in the super world's tables while its own world's list only names it; else its own.
WOR_World* FilingWorld(const OBJ_GameObject* object)
{
    return WOR_CurrentWorld ? WOR_CurrentWorld : object->world;
}

// An object with an initial father is linked to it again and stays attached. One without was
// attached during play, so its hierarchy data is dropped and it leaves both attachment tables.
void ResetHierarchy(OBJ_GameObject* object)
{
    OBJ_HierarchyData* hierarchy = object->base ? object->base->hierarchy : nullptr;
    if (!(object->identityFlags & OBJ_ID_ATTACHED) || !hierarchy)
    {
        return;
    }
    if (hierarchy->initialFather)
    {
        hierarchy->father = hierarchy->initialFather;
        return;
    }
    object->identityFlags &= ~OBJ_ID_ATTACHED;
    // With borrowed matrices the hierarchy block is not freed here; the pointer to it is cleared
    // in either case.
    if (!(object->identityFlags & OBJ_ID_BORROWED_MATRICES))
    {
        MEM_Free(hierarchy);
    }
    object->base->hierarchy = nullptr;
    if (WOR_World* world = FilingWorld(object))
    {
        WOR_Table_Remove(&world->attached, object);
        WOR_Table_Remove(&world->attachedUnderChannel, object);
    }
}

// Each part is touched only when the matching identity flag is set, so the flags decide which
// pointers of the extended data are in use.
void ResetExtendedParts(OBJ_GameObject* object)
{
    OBJ_ExtendedData* extended = object->extended;
    if (!extended)
    {
        return;
    }
    const std::uint32_t flags = object->identityFlags;
    if ((flags & OBJ_ID_AI) && extended->ai)
    {
        AI_ResetInstance(extended->ai, false);
    }
    if ((flags & OBJ_ID_CUSTOM_DATA) && extended->customData)
    {
        extended->customData->flags = extended->customData->initialFlags;
    }
    if ((flags & OBJ_ID_EVENT_TRACKS) && extended->eventTracks)
    {
        EVE_ResetAllTracks(extended->eventTracks);
    }
    if (flags & OBJ_ID_LINK_TABLE)
    {
        WOR_RestoreLinks(extended->linkTable);
    }
    if ((flags & OBJ_ID_MESSAGE_QUEUE) && extended->messageQueue)
    {
        extended->messageQueue->count = 0;
    }
}

// The at-load flags decide the outcome. An object hidden or removed at load gets that flag back
// without any list change here; one hidden or removed only during play loses the flag and is filed
// or activated again.
void ResetVisibilityAndActivity(OBJ_GameObject* object)
{
    object->thirdFlags &= static_cast<std::uint8_t>(~0x1);
    object->secondFlags &= ~kSecondFlagsClearedByReset;
    if (object->secondFlags & OBJ_SF_HIDDEN_AT_LOAD)
    {
        object->secondFlags |= OBJ_SF_HIDDEN;
    }
    else if (object->secondFlags & OBJ_SF_HIDDEN)
    {
        object->secondFlags &= ~OBJ_SF_HIDDEN;
        WOR_AddToPassiveLists(object, FilingWorld(object));
    }
    if (object->secondFlags & OBJ_SF_REMOVED_AT_LOAD)
    {
        object->secondFlags |= OBJ_SF_REMOVED;
    }
    else if (object->secondFlags & OBJ_SF_REMOVED)
    {
        object->secondFlags &= ~OBJ_SF_REMOVED;
        WOR_ActivateObject(object, FilingWorld(object));
    }
}
} // namespace

// Puts one object back to its initial state. WOR_Reinit reaches it through ResetAndRemoveObjects
// for objects that were not spawned, but the function itself does not test for that.
void OBJ_ResetForReason(OBJ_GameObject* object, std::uint32_t reason)
{
    if (reason != kReasonDuplicate)
    {
        OBJ_Reinit(object);
    }
    if (const WOR_World* world = FilingWorld(object))
    {
        for (int i = 0; i < 3; ++i)
        {
            // Each pass bit is set to the parity of its counter: counters 4, 7 and 2 leave only
            // 0x40 set. Counters that WOR_Reinit has just zeroed clear all three bits.
            object->passBits = static_cast<std::uint8_t>((object->passBits & ~kStatePassBits[i]) |
                                                         ((world->passCounters[i] & 1) ? kStatePassBits[i] : 0));
        }
    }
    ResetExtendedParts(object);
    COL_ComputeBoundingVolume(object, 1, 3);
    OBJ_RestoreParts(object);
    ResetHierarchy(object);
    if ((object->identityFlags & OBJ_ID_ANIMATED) && object->base && object->base->animation)
    {
        ANI_Reset(object);
        if (object->base->animation->actionKit)
        {
            ACT_SetAction(object, 0, 1, 0);
        }
    }
    if ((object->identityFlags & OBJ_ID_DYNAMIC) && object->base && object->base->dynamics)
    {
        // The fourth row of the object's first matrix is handed over as a vector, so the dynamics
        // start from the matrix as it stands after the steps above.
        DYN_InitForObject(object->base->dynamics, reinterpret_cast<MATH_Vector*>(&object->matrices[0].m[3][0]));
    }
    if (object->secondFlags & OBJ_SF_ACTIVATION_BLOCKED)
    {
        object->secondFlags &= ~OBJ_SF_ACTIVATION_BLOCKED;
        WOR_ActivateObject(object, FilingWorld(object));
    }
    // Copies bits 2 and 3 down into bits 0 and 1 and leaves the upper bits alone: 1001 in binary
    // becomes 1010.
    object->stateBits = static_cast<std::uint8_t>((object->stateBits & ~0x3) | ((object->stateBits >> 2) & 0x3));
    if (OBJ_ExtendedData* extended = object->extended)
    {
        extended->extendedFlags &= static_cast<std::uint16_t>(~kExtendedFlagCleared);
        extended->words[0] = 0xFFFF;
        extended->words[1] = 0xFFFF;
    }
    ResetVisibilityAndActivity(object);
    if (OBJ_ExtendedData* extended = object->extended)
    {
        extended->extendedBits = extended->extendedBitsLoaded;
    }
}

// Restarts a world in a fixed order: global references, reports and views let go of objects first,
// then objects are reset or removed, then links, effects, broad phase, input and sound follow. A
// null world returns before any global state changes.
void WOR_Reinit(WOR_World* world, std::uint32_t reason)
{
    if (!world)
    {
        return;
    }
    // Stays 1 for the whole reset, so code called from here can tell it apart from normal play.
    WOR_Reinitialising = 1;
    TIM_Clock.timeScale = 1.0f;
    // Must come before the objects are reset, because OBJ_ResetForReason derives their pass bits
    // from these counters.
    std::memset(world->passCounters, 0, sizeof world->passCounters);
    AI_Glob_ClearObject(0);
    AI_Glob_ClearObject(1);
    // These globals hold object pointers, and the objects may be removed further down.
    NAV_FilterObjects[0] = nullptr;
    NAV_FilterObjects[1] = nullptr;
    ENG_FullBroadPhase = 1;
    AI_ResetInterpreter();

    // Reports also point at objects, so the list is emptied before any object goes away.
    world->reportCount = 0;
    COL_ReportsRewritten(0);
    ResetViews(world);

    ResetAndRemoveObjects(world, reason);

    WOR_MeasureLinks(world);
    NAV_ResetGridList(world->waypointNetworks);
    for (GFX_EffectList& list : world->effectLists)
    {
        GFX_DestroyAllEffects(&list, reason);
    }
    ClearPairBits(world->broadPhase);
    // The pair bits have just been wiped, so the broad phase is asked to rebuild.
    world->broadPhaseRebuild = 1;
    MATH_ResetEngineTolerance();
    ENG_CallShell(ENG_GetShellHooks().resetInputMasks);
    // ResetViews has left a single view, so only view 0 receives the bit.
    for (std::uint32_t i = 0; i < world->viewCount; ++i)
    {
        world->views[i].flags |= kViewReset;
    }

    // Channels are stopped before the object sound slots are initialised again, and this happens
    // even when sound is inactive.
    SNDG_StopAllChannels();
    if (SNDG_IsSoundActive())
    {
        if (ObjectSoundSlots* slots = SNDG_GetObjectSoundSlots())
        {
            SNDG_InitObjectSoundSlots(slots);
        }
        if (VoiceMessageManager* voices = SNDG_GetVoiceMessages())
        {
            voices->Reset();
        }
    }
    SNDG_SetSoundTimeScale(1.0f, 0.0f);
    WOR_Reinitialising = 0;
}
