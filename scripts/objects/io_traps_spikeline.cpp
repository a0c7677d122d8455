// What sets off a floor trap or a spike line, the spike line's queue of holes stepped on, and the driven
// trap it moves from hole to hole.
#include "scripts/objects/io_traps.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/vec3.h"
#include "scripts/camera/anyobject.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_traps_vars.h"
#include "scripts/player/talvan_actorcomm.h"

#include <algorithm>

namespace scripts::IO_Traps
{
namespace
{
// All five bits set. Hole numbers stop at 14, so this value cannot be mistaken for a hole.
constexpr std::int32_t kEmptyEntry = 31;
// Six entries of five bits take 30 of a word's 32 bits; the top two stay unused.
constexpr std::int32_t kEntriesPerInt = 6;
// Also the limit on hole numbers: LineTriggered and fn_MoveToHole take holes 0 to 14 and no more.
constexpr std::int32_t kQueueEntries = 15;
constexpr std::int32_t kTriggerQuery = 0x20000009;
constexpr std::int32_t kTriggerParameter = 2;
// The square of 3 units, compared with a squared distance so that no root is needed.
constexpr float kNearSquared = 9.0f;
constexpr std::uint32_t kTrapsSpikelineFound = 16;

// Whether anything of the triggering kind touches the object's zone 2.
bool Touched(OBJ_GameObject* object)
{
    // The objects collected here are thrown away; what matters is whether the count is above zero.
    // A null object gives false before the zone is queried.
    std::uint32_t found[kTrapsSpikelineFound] = {};
    return object && AI_Col_CollectObjectsInZone(object, {found, kTrapsSpikelineFound}, 2, 2, 3, 0, 1) > 0;
}

// Outside the proximity gate's 3 units from the main actor (always inside without the gate).
bool OutOfReach(const AI_Instance* self, ObjRef what)
{
    if (!Get(self, mb_ProximityGate))
    {
        return false;
    }
    const MATH_Vector actor = PositionOf(kMainActor);
    const MATH_Vector at = PositionOf(what);
    // Exactly 3 units away counts as out of reach, since 9 is not below 9.
    return !(MATH_Vec3DistanceSq(&actor, &at) < kNearSquared);
}

// The interface object's flag that something set off a trap. It has a word of its own: the running
// cinematics' count, which the other models skip their work by, is no trap's to raise.
void RaiseTriggerFlag()
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    Procedure global(keys[0], Global::kModel);
    Set(global.instance(), Global::mi_TrapTriggered, 1);
}

// A touch alone does not fire the trap: the main actor must also leave the answer's id at 0 and
// hold a positive integer 500. The trigger flag goes up on the touch, before either is known.
bool FloorTriggered(OBJ_GameObject* trap, const AI_Instance* self)
{
    if (OutOfReach(self, RefOf(trap)) || !Touched(trap))
    {
        return false;
    }
    RaiseTriggerFlag();
    AI_Message query;
    AI_Msg_Reset(&query);
    query.id = kTriggerQuery;
    query.i1 = kTriggerParameter;
    AI_Message answer;
    AI_Msg_Reset(&answer);
    Talvan::fnm_ActorComm(kMainActor, &answer, &query);
    // Starts at 0, so that a read which leaves it alone counts as not allowed.
    std::int32_t allowed = 0;
    camera::fn_GetInt500(kMainActor, &allowed);
    return answer.id == 0 && allowed > 0;
}

// The first hole stepped on that is neither held by the driven trap nor queued goes to the queue's end
// (unless the line stands on it, just moved there).
bool LineTriggered(ObjRef line, const AI_Instance* self)
{
    // Hole mode 1 marks a line that drives another trap. In other modes, or with no holes, nothing
    // is queued and the line reports no trigger.
    if (Get(self, mi_HoleMode) != 1 || Get(self, mi_LastHole) < 0)
    {
        return false;
    }
    // mi_LastHole is an index, not a count: 4 means the five holes 0 to 4, and 20 is cut to 14.
    const std::int32_t last = std::min(Get(self, mi_LastHole), kQueueEntries - 1);
    for (std::int32_t i = 0; i <= last; ++i)
    {
        const ObjRef hole = GetAt(self, mao_Holes, i);
        std::int32_t queued = 0;
        fn_IsHoleQueued(line, &queued, i);
        // A free lock holds -1, which matches no hole. The queued test keeps a hole that someone
        // stands on from being added again on each call.
        if (OutOfReach(self, hole) || !Touched(ObjectOf(hole)) || i == GetAt(self, mai_HoleLock, 0) || queued)
        {
            continue;
        }
        if (i != Get(self, mi_RoamSlot) || !Get(self, mb_RoamMoved))
        {
            std::int32_t length = 0;
            fn_GetQueueLength(line, &length);
            fn_SetQueueEntry(line, length, i);
        }
        RaiseTriggerFlag();
        // One hole is handled per call. If holes 3 and 7 are stepped on together, 3 is queued now
        // and 7 on the next call, when 3 is skipped as queued.
        return true;
    }
    return false;
}
} // namespace

// Answers 0 for kinds other than 1 and 14. On a spike line the call also queues the hole stepped
// on, which is why several callers make it and ignore the answer.
void fn_IsTriggered(ObjRef trap, std::int32_t* triggered)
{
    Procedure frame(trap, kModel);
    const AI_Instance* self = frame.instance();
    *triggered = 0;
    if (!self)
    {
        return;
    }
    const std::int32_t kind = Get(self, mi_Kind);
    if (kind != 1 && kind != 14)
    {
        return;
    }
    // A single run counts as triggered with no touch at all, and a line then queues nothing.
    if (Get(self, mb_SingleRun))
    {
        *triggered = 1;
        return;
    }
    const bool fired = kind == 1 ? FloorTriggered(frame.object(), self) : LineTriggered(trap, self);
    *triggered = fired ? 1 : 0;
}

// The trigger call is made for its queueing; completion depends on the kind's start time alone.
void fn_Check_SpikeLine(ObjRef trap, std::int32_t* complete)
{
    Procedure frame(trap, kModel);
    std::int32_t ignored = 0;
    fn_IsTriggered(trap, &ignored);
    *complete = AI_Time_IsElapsed(Get(frame.instance(), mf_KindStartTime), 0.0f) ? 1 : 0;
}

// Entry 8 with hole 5 goes to word 1 at shift 10: bits 10 to 14 are cleared, then 5 << 10 is put
// in. An entry outside 0 to 14 is ignored.
void fn_SetQueueEntry(ObjRef trap, std::int32_t entry, std::int32_t hole)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self || entry < 0 || entry >= kQueueEntries)
    {
        return;
    }
    const std::uint32_t index = static_cast<std::uint32_t>(entry / kEntriesPerInt);
    const std::uint32_t shift = 5 * static_cast<std::uint32_t>(entry % kEntriesPerInt);
    // A hole keeps to its five bits, so that no value spills into the next entry.
    const std::uint32_t value = static_cast<std::uint32_t>(hole == -1 ? kEmptyEntry : hole) & 31u;
    const std::uint32_t word = static_cast<std::uint32_t>(GetAt(self, mai_HoleQueue, index));
    SetAt(self, mai_HoleQueue, index, static_cast<std::int32_t>((word & ~(31u << shift)) | value << shift));
}

// Writes the empty mark into each entry. Zeroing the words instead would fill the queue with hole
// 0.
void fn_ClearHoleQueue(ObjRef trap)
{
    for (std::int32_t entry = 0; entry < kQueueEntries; ++entry)
    {
        fn_SetQueueEntry(trap, entry, -1);
    }
}

// Undoes the packing of fn_SetQueueEntry: for entry 8, word 1 is shifted right by 10 and cut to
// five bits. Both an empty entry and one out of range give -1.
void fn_GetQueuedHole(ObjRef trap, std::int32_t* hole, std::int32_t entry)
{
    Procedure frame(trap, kModel);
    *hole = -1;
    if (!frame.instance() || entry < 0 || entry >= kQueueEntries)
    {
        return;
    }
    const std::uint32_t word =
        static_cast<std::uint32_t>(GetAt(frame.instance(), mai_HoleQueue, entry / kEntriesPerInt));
    const std::int32_t value = static_cast<std::int32_t>(word >> (5 * (entry % kEntriesPerInt)) & 31u);
    *hole = value == kEmptyEntry ? -1 : value;
}

// The length is the index of the first empty entry, so the queue must have no gaps. Appending at
// the length and shifting on a pop keep it that way.
void fn_GetQueueLength(ObjRef trap, std::int32_t* length)
{
    *length = 0;
    for (std::int32_t entry = 0; entry < kQueueEntries; ++entry)
    {
        std::int32_t hole = -1;
        fn_GetQueuedHole(trap, &hole, entry);
        if (hole == -1)
        {
            *length = entry;
            return;
        }
    }
}

// Looks through all entries until one matches. Asking for hole -1 would match an empty entry.
void fn_IsHoleQueued(ObjRef trap, std::int32_t* queued, std::int32_t hole)
{
    *queued = 0;
    for (std::int32_t entry = 0; entry < kQueueEntries && !*queued; ++entry)
    {
        std::int32_t held = -1;
        fn_GetQueuedHole(trap, &held, entry);
        *queued = held == hole ? 1 : 0;
    }
}

// Takes the front and moves the rest up by one: 4, 9, 2 gives 4 and leaves 9, 2. An empty queue
// gives -1 and stays as it is.
void fn_PopQueuedHole(ObjRef trap, std::int32_t* hole)
{
    fn_GetQueuedHole(trap, hole, 0);
    if (*hole == -1)
    {
        return;
    }
    for (std::int32_t entry = 1; entry < kQueueEntries; ++entry)
    {
        std::int32_t next = -1;
        fn_GetQueuedHole(trap, &next, entry);
        fn_SetQueueEntry(trap, entry - 1, next);
    }
    // The last entry was copied to the one before it; without this a full queue would hold that
    // hole twice.
    fn_SetQueueEntry(trap, kQueueEntries - 1, -1);
}

// Takes over the hole object's position and sight. With a bad index or no object in the slot, the
// trap and its mi_RoamSlot stay unchanged.
void fn_MoveToHole(ObjRef trap, std::int32_t hole)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self || hole < 0 || hole >= kQueueEntries)
    {
        return;
    }
    OBJ_GameObject* at = ObjectOf(GetAt(self, mao_Holes, hole));
    if (!at)
    {
        return;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(at, &sight);
    AI_Obj_SetPosition(frame.object(), PositionOf(RefOf(at)));
    AI_Obj_SetSight(frame.object(), sight);
    Set(self, mi_RoamSlot, hole);
}

void fn_IsHoleFree(ObjRef trap, std::int32_t* free)
{
    Procedure frame(trap, kModel);
    *free = frame.instance() && GetAt(frame.instance(), mai_HoleLock, 0) == -1 ? 1 : 0;
}

// The slot is an index into the line's locks, not a hole number. A driven trap calls this from
// AtRest, which lets fn_AdvanceHole send it on.
void fn_ReleaseHoleLock(ObjRef line, std::int32_t slot)
{
    Procedure frame(line, kModel);
    SetAt(frame.instance(), mai_HoleLock, slot, -1);
}

// With mb_RoamMoved set, WarmingUp neither pops a hole nor moves the trap again, and the zero
// warm-up time ends its wait at once.
void fn_HoleArrived(ObjRef trap)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mb_RoamMoved, 1);
    Set(self, mf_WarmUpTime, 0.0f);
    fn_Effects_Spike(trap);
    Set(self, mf_ModeTime, AI_Time_GetCurrent());
}

void fn_AdvanceHole(ObjRef line)
{
    Procedure frame(line, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t hole = -1;
    fn_GetQueuedHole(line, &hole, 0);
    // The front hole is looked at before it is popped, so a hole still stood on, or a driven trap
    // still busy, leaves the queue as it was. The -1 test must come before the hole is used as an
    // index.
    if (!self || hole == -1 || Touched(ObjectOf(GetAt(self, mao_Holes, hole))) || GetAt(self, mai_HoleLock, 0) != -1)
    {
        return;
    }
    fn_PopQueuedHole(line, &hole);
    // Holds the driven trap until it comes to rest, and keeps LineTriggered from queueing this
    // hole meanwhile.
    SetAt(self, mai_HoleLock, 0, hole);
    const ObjRef driven = Get(self, mo_HoleTrap);
    if (OBJ_GameObject* trap = ObjectOf(driven))
    {
        // The trap is placed at the new hole before it is woken from the sleep AtRest put it in.
        fn_MoveToHole(driven, hole);
        AI_Obj_SetUpdateDisabled(trap, 0);
        AI_Obj_SetDeactivated(trap, 0);
        fn_HoleArrived(driven);
    }
    // This is the line's own warm-up; the driven trap's was set to 0 in fn_HoleArrived.
    Set(self, mf_WarmUpTime, Get(self, mf_HoleWarmUp));
    Set(self, mf_ModeTime, AI_Time_GetCurrent());
}

int bhv_SpikeLine()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef line = RefOf(AI_CurObject);
    if (Get(self, mi_Kind) != 14 || Get(self, mi_HoleMode) != 1)
    {
        // The report does not end the track; the steps below still run.
        Diag_Hook("IO Traps: the spike line track runs on a trap that drives no spike trap");
    }
    std::int32_t ignored = 0;
    fn_IsTriggered(line, &ignored);
    fn_AdvanceHole(line);
    return kGoOn;
}

} // namespace scripts::IO_Traps
