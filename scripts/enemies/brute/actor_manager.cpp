/*
 * Keeps the scene's actors in per-type lists, active and inactive, inside the manager's instance.
 * An actor enters the active list through fn_AddActor and leaves either list through
 * fn_RemoveActor, while the getters read the active one. Both lists are kept packed, so the filled
 * slots are those below the type's count and the order of entries may change on removal. Removal
 * also makes the listed players forget the actor.
 */
#include "scripts/enemies/brute/actor_manager.h"

#include "engine/ai/natives/aiflow.h"
#include "platform/addr32.h"
#include "scripts/enemies/brute/actor_manager_lists.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_actorcomm.h"

#include <algorithm>

namespace scripts::Actor_Manager
{
namespace
{
constexpr std::uint32_t kPlayerModelKey = 0xCC000230;
constexpr int kRayTracked = 1; // the type whose slots carry the ray-check values

// Valid types run from 0 to kTypes - 1. The cast keeps the comparison signed, and the negative
// test stops a value such as -1 from being used as an index.
bool TypeInBound(std::int32_t type)
{
    if (type < 0 || type >= static_cast<std::int32_t>(kTypes))
    {
        Diag_Hook("Type Out of Bound");
        return false;
    }
    return true;
}

// The slot of the actor among the list's filled slots, compared resolved; -1 when absent.
std::int32_t FindIn(const AI_Instance* self, Array2<std::uint32_t> list, Array<std::int32_t> counts, std::int32_t type,
                    ObjRef actor)
{
    const std::int32_t count = CountOf(self, counts, type);
    for (std::int32_t s = 0; s < count; ++s)
    {
        if (Designates(GetAt(self, list, {s, type}), actor))
        {
            return s;
        }
    }
    return -1;
}

// Takes the entry at the slot out of the list: the last entry fills the hole (with its ray-check values
// on the tracked type's active list), then the player forgets the actor and the count drops.
void TakeOut(ObjRef manager, AI_Instance* self, Array2<std::uint32_t> list, Array<std::int32_t> counts,
             std::int32_t type, std::int32_t slot, ObjRef actor, bool rayValues)
{
    const std::int32_t count = GetAt(self, counts, type);
    std::int32_t cleared = slot;
    if (count > 1)
    {
        const std::int32_t last = CountOf(self, counts, type) - 1;
        // The ray-check arrays are indexed by slot alone and belong to the active list. Moving
        // them for an inactive entry would overwrite the values of an unrelated active actor,
        // hence the flag.
        if (rayValues && type == kRayTracked)
        {
            SetAt(self, maf_RayCheck_Time, slot, GetAt(self, maf_RayCheck_Time, last));
            SetAt(self, mai_RayCheck_Clear, slot, GetAt(self, mai_RayCheck_Clear, last));
            SetAt(self, maf_RayCheck_Time, last, 0.0f);
        }
        // With entries A, B, C and slot 0 removed, C moves to slot 0, slot 2 is emptied and the
        // count goes from 3 to 2. If the removed entry is itself the last one, it is copied onto
        // itself and then cleared.
        SetAt(self, list, {slot, type}, GetAt(self, list, {last, type}));
        cleared = last;
    }
    else if (rayValues && type == kRayTracked)
    {
        SetAt(self, maf_RayCheck_Time, slot, 0.0f);
    }
    SetAt(self, list, {cleared, type}, kNoObject);
    // Runs after the entry has left the list, so a player who is being removed is no longer found
    // there under this entry and is not told to forget itself through it.
    fn_OnActorRemoved(manager, actor);
    SetAt(self, counts, type, count - 1);
}
} // namespace

void fn_AddActor(ObjRef manager, std::int32_t type, ObjRef actor)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // A scene without the manager has no lists to keep the actor in.
    if (!self || !TypeInBound(type) || actor == kNoObject)
    {
        return;
    }
    if (FindIn(self, mao_ActiveActors, mai_ActiveCount, type, actor) >= 0)
    {
        Diag_Hook("The Actor is already in the Actor_Manager");
        Diag_Hook("actor", {static_cast<float>(actor)});
        return;
    }
    // Refusing actors that are already inactive keeps an actor from standing in both lists of one
    // type, which matters because fn_RemoveActor stops after the first list that has it.
    if (FindIn(self, mao_InactiveActors, mai_InactiveCount, type, actor) >= 0)
    {
        Diag_Hook("The Actor is already in the Actor_Manager with the inactive actors");
        Diag_Hook("actor", {static_cast<float>(actor)});
        return;
    }
    std::int32_t free = -1;
    for (std::int32_t s = 0; s < static_cast<std::int32_t>(kSlots) && free < 0; ++s)
    {
        // Stays at -1 until the first empty slot, which then ends the loop; a full row leaves -1
        // for the test below.
        free = GetAt(self, mao_ActiveActors, {s, type}) == kNoObject ? s : -1;
    }
    if (free < 0)
    {
        Diag_Hook("The {Actor_Manager} is FULL. No more actor can be added");
        return;
    }
    SetAt(self, mao_ActiveActors, {free, type}, actor);
    if (type == kRayTracked)
    {
        // Gives the new entry a fresh time instead of whatever the slot last held.
        SetAt(self, maf_RayCheck_Time, free, 0.0f);
    }
    fn_OnActorAdded(manager, actor);
    SetAt(self, mai_ActiveCount, type, WrappingSum(GetAt(self, mai_ActiveCount, type), 1));
}

void fn_RemoveActor(ObjRef manager, std::int32_t type, ObjRef actor)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !TypeInBound(type))
    {
        return;
    }
    const std::int32_t active = FindIn(self, mao_ActiveActors, mai_ActiveCount, type, actor);
    if (active >= 0)
    {
        TakeOut(manager, self, mao_ActiveActors, mai_ActiveCount, type, active, actor, true);
        return;
    }
    const std::int32_t inactive = FindIn(self, mao_InactiveActors, mai_InactiveCount, type, actor);
    if (inactive >= 0)
    {
        TakeOut(manager, self, mao_InactiveActors, mai_InactiveCount, type, inactive, actor, false);
    }
}

void fn_Reference_RemoveFromActor(ObjRef manager, ObjRef object)
{
    // fn_AddActor checks for duplicates within one type, so an object may be listed under several
    // types and all of them must be searched.
    for (std::int32_t type = 0; type < static_cast<std::int32_t>(kTypes); ++type)
    {
        fn_RemoveActor(manager, type, object);
    }
}

void fn_GetActiveCount(ObjRef manager, std::int32_t* count, std::int32_t type)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *count = self && type >= 0 && type < static_cast<std::int32_t>(kTypes) ? GetAt(self, mai_ActiveCount, type) : 0;
}

ObjRef fno_GetActiveActor(ObjRef manager, std::int32_t type, std::int32_t slot)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // A bad type or slot yields kNoObject without a diagnostic, so callers can probe slots freely.
    if (type < 0 || type >= static_cast<std::int32_t>(kTypes) || slot < 0 ||
        slot >= CountOf(self, mai_ActiveCount, type))
    {
        return kNoObject;
    }
    return GetAt(self, mao_ActiveActors, {slot, type});
}

std::int32_t fn_CopyActiveActors(ObjRef manager, std::int32_t type, std::span<ObjRef> out)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (type < 0 || type >= static_cast<std::int32_t>(kTypes))
    {
        return 0;
    }
    const auto listed = static_cast<std::size_t>(CountOf(self, mai_ActiveCount, type));
    if (listed == 0)
    {
        return 0;
    }
    // Copies no more than the caller's buffer holds: with 6 actors listed and room for 4, the
    // first 4 slots are taken.
    return static_cast<std::int32_t>(
        CopyRun(self, RowOf(self, mao_ActiveActors, {type}), out.first(std::min(listed, out.size()))));
}

// The player's notification of a new actor is empty: there is no one to tell.
void fn_OnActorAdded(ObjRef, ObjRef) {}

void fn_OnActorRemoved(ObjRef manager, ObjRef actor)
{
    static KeyCache keys({KeySpec{type::Model, kPlayerModelKey}});
    keys.Refresh();
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const AI_Model* player = ADDR32_ToPtrAs<AI_Model>(keys[0]);
    // Without the player's model there can be no player entry to recognise, so nobody needs
    // telling.
    if (!player)
    {
        return;
    }
    for (std::int32_t type = 0; type < static_cast<std::int32_t>(kTypes); ++type)
    {
        const std::int32_t count = CountOf(self, mai_ActiveCount, type);
        for (std::int32_t s = 0; s < count; ++s)
        {
            const ObjRef entry = GetAt(self, mao_ActiveActors, {s, type});
            if (AI_Inst_IsModel(ObjectOf(entry), player))
            {
                Talvan::fn_ForgetObject(entry, actor);
            }
        }
    }
}

} // namespace scripts::Actor_Manager
