// The spawner's live children and kept references, the kills with their thresholds and last-child
// notice, and the requests of level scripts and of a spawner manager.
#include "scripts/enemies/coordination/enemies_spawner.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_cinematiclink.h"
#include "scripts/enemies/coordination/enemies_spawner_shared.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include "engine/ai/aiopmath.h"

#include <iterator>

namespace scripts::Enemies_Spawner
{
namespace
{
constexpr std::int32_t kMsgArm = 110;
// Indexed by the notify mode: mode 0 sends 104, mode 1 sends 110 and mode 2 sends 111.
constexpr std::int32_t kNotifyIds[] = {104, 110, 111};

constexpr const char* kChildNull = "AI Error: Child is NULL";
constexpr const char* kChildUnknown = "AI Error: Reference Invalide of the Child. EDITOR ONLY BUG";

// A compact list: a run and the variable that counts its used entries.
struct List
{
    Run<std::uint32_t> run;
    Var<std::int32_t> count;
};
// An actor goes from the live list to the kept one when it is removed or killed, and
// fn_Child_Activate brings it back. The helpers below take either list, so both follow the same
// rules.
constexpr List kLive = {mao_Children, mi_ChildCount};
constexpr List kKept = {mao_References, mi_ReferenceCount};

// The used entries: the count, within the run.
std::int32_t Used(AI_Instance* self, const List& list)
{
    const std::int32_t count = Get(self, list.count);
    const auto capacity = static_cast<std::int32_t>(list.run.count);
    // A negative count reads as 0 and one above the capacity as the capacity, so loops bounded by
    // this value stay inside the run.
    return count < 0 ? 0 : count < capacity ? count : capacity;
}

std::int32_t Find(AI_Instance* self, const List& list, ObjRef actor)
{
    for (std::int32_t i = 0; i < Used(self, list); ++i)
    {
        const ObjRef entry = GetAt(self, list.run, i);
        // Equal references match directly; Designates is asked only for references that differ in
        // value. The result is the first match, or -1.
        if (entry == actor || Designates(entry, actor))
        {
            return i;
        }
    }
    return -1;
}

// The last entry fills the hole and its own place is cleared.
void RemoveAt(AI_Instance* self, const List& list, std::int32_t i)
{
    // Removing entry 0 of A, B, C leaves C, B and a cleared third place, with a count of 2, so the
    // order is not kept. The index must come from a successful Find: an empty list would give a
    // last index of -1. When the last entry itself is removed, it is copied onto itself and then
    // cleared.
    const std::int32_t last = Used(self, list) - 1;
    SetAt(self, list.run, i, GetAt(self, list.run, last));
    SetAt(self, list.run, last, kNoObject);
    Set(self, list.count, last);
}

void Append(AI_Instance* self, const List& list, ObjRef actor, const char* fullText)
{
    // The raw count is used here, not the clamped one, so that a negative count is refused as well
    // as a full list. This test comes before the search for duplicates, so on a full list even an
    // actor already present is reported. Below capacity, a duplicate is ignored silently.
    const std::int32_t count = Get(self, list.count);
    if (count >= static_cast<std::int32_t>(list.run.count) || count < 0)
    {
        Diag_Hook(fullText);
        return;
    }
    if (Find(self, list, actor) < 0)
    {
        SetAt(self, list.run, count, actor);
        Set(self, list.count, count + 1);
    }
}

void Remove(AI_Instance* self, const List& list, ObjRef actor)
{
    // A null actor is reported, but the search still runs, so it usually ends in the second report
    // too.
    if (actor == kNoObject)
    {
        Diag_Hook(kChildNull);
    }
    const std::int32_t at = Find(self, list, actor);
    if (at < 0)
    {
        Diag_Hook(kChildUnknown);
        return;
    }
    RemoveAt(self, list, at);
}

} // namespace

void fn_Child_Add(ObjRef spawner, ObjRef actor)
{
    Procedure frame(spawner, kModel);
    Append(frame.instance(), kLive, actor,
           "AI Error: There are too many actor in the spawner. Slow down the spawning count");
}

void fn_Child_AddReference(ObjRef spawner, ObjRef actor)
{
    Procedure frame(spawner, kModel);
    Append(frame.instance(), kKept, actor,
           "AI Error: There are too many actor in the Rewind Buffer. Slow down the spawning count");
}

// The two steps are independent: an actor that was not among the kept references still joins the
// live list, and its missing reference is reported.
void fn_Child_Activate(ObjRef spawner, ObjRef actor)
{
    fn_Child_Add(spawner, actor);
    fn_Child_RemoveReference(spawner, actor);
}

// Takes a child off the live list without counting a kill, checking thresholds or sending the
// last-child notice; fn_Msg_ChildActorKilled does those. The actor is offered to the kept list
// even when it was not found among the live ones.
void fn_Child_Remove(ObjRef spawner, ObjRef actor)
{
    Procedure frame(spawner, kModel);
    Remove(frame.instance(), kLive, actor);
    fn_Child_AddReference(spawner, actor);
}

void fn_Child_RemoveReference(ObjRef spawner, ObjRef actor)
{
    Procedure frame(spawner, kModel);
    Remove(frame.instance(), kKept, actor);
}

void fn_Msg_ChildActorKilled(ObjRef spawner, ObjRef actor)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    if (actor == kNoObject)
    {
        Diag_Hook(kChildNull);
    }
    // Without live children the message is dropped entirely: no kill is counted and no reference
    // is kept.
    if (Get(self, mi_ChildCount) <= 0)
    {
        Diag_Hook("REALLY BAD ERROR: There is NO actor in the spawner");
        return;
    }
    const std::int32_t at = Find(self, kLive, actor);
    // An actor that is not in the list is reported, yet the steps below still count it as a kill
    // and keep a reference to it.
    if (at < 0)
    {
        Diag_Hook("AI Error: Actor NOT founded in the spawner");
    }
    else
    {
        RemoveAt(self, kLive, at);
    }
    // The thresholds are checked before the count goes up, so on the third kill they see a count
    // of 2.
    fn_KillThresholds_Check(spawner);
    Set(self, mi_KillCount, WrappingSum(Get(self, mi_KillCount), 1));
    // The live list was shortened above, so a count of 0 here means that this kill took the last
    // child.
    if (Get(self, mi_ChildCount) == 0)
    {
        fn_NotifyAllDead(spawner);
        ChangeFlags(self, 0, kAllDead);
    }
    fn_Child_AddReference(spawner, actor);
}

void fn_KillThresholds_Check(ObjRef spawner)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t divisor = Get(self, mi_ThresholdDivisor);
    // A divisor of zero or less turns the thresholds off, and it also keeps the division below
    // from dividing by zero.
    if (divisor <= 0)
    {
        return;
    }
    // The quotient is a whole number before it becomes a float: 7 kills with a divisor of 2 give
    // 3, which passes a threshold of 3 but not one of 3.5.
    const auto q = static_cast<float>(AI_Math::IntOp(AI_Math::Op::Div, Get(self, mi_KillCount), divisor));
    for (std::int64_t i = 0; i < kThresholds; ++i)
    {
        const float threshold = GetAt(self, maf_KillThresholds, i);
        // The thresholds must stand in ascending order with 0 after the last one, because the scan
        // ends at the first that is 0 or too high. With 2, 5, 0 and a quotient of 3, only the
        // first passes.
        if (threshold == 0.0f || threshold > q)
        {
            return;
        }
        // The done mark makes a threshold fire once; fn_Reset clears the marks so that they can
        // fire again.
        if (GetAt(self, mai_ThresholdDone, i) != 0)
        {
            continue;
        }
        for (std::int64_t j = 0; j < kReceivers; ++j)
        {
            const ObjRef receiver = GetAt(self, mao_ThresholdReceivers, {i, j});
            if (receiver == kNoObject)
            {
                continue;
            }
            // A kind other than 0 ends the loop over this threshold's receivers, so those after it
            // get nothing, and the threshold is still marked done.
            if (GetAt(self, mai_ThresholdKind, {i, j}) != 0)
            {
                Diag_Hook("Message NOT supported");
                break;
            }
            AI_Message message;
            AI_Msg_Reset(&message);
            message.sender = frame.self();
            message.id = kMsgArm;
            SendAfter(receiver, &message, GetAt(self, maf_ThresholdDelay, {i, j}));
        }
        SetAt(self, mai_ThresholdDone, i, 1);
    }
}

void fn_NotifyAllDead(ObjRef spawner)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    // Declared outside the loop because the id carries over between notices: modes 2 and then 9
    // both send 111.
    std::int32_t id = 0;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kNotifies); ++i)
    {
        const ObjRef notified = GetAt(self, mao_NotifyObjects, i);
        if (notified == kNoObject)
        {
            continue;
        }
        // Another mode keeps the id of the notice before (none at first).
        const std::int32_t mode = GetAt(self, mai_NotifyMode, i);
        // The range check keeps a mode outside 0 to 2 from reading past the table.
        if (mode >= 0 && mode < static_cast<std::int32_t>(std::size(kNotifyIds)))
        {
            id = kNotifyIds[mode];
        }
        AI_Message message;
        AI_Msg_Reset(&message);
        // The notified object stands as the sender of its own message, and the spawner travels in
        // the object field. The threshold message differs: there the spawner is the sender.
        message.sender = notified;
        message.object = frame.self();
        message.id = id;
        SendAfter(notified, &message, GetAt(self, maf_NotifyDelay, i));
    }
}

// Adds live children at 0 hit points to the counted kills, which covers those that have died but
// are not yet reported. With 3 kills and two live children, one of them at 0, the answer is 4.
// Without a combat manager in the game state, the answer is the kill count alone.
void fni_GetDeadCount(ObjRef spawner, std::int32_t* out)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t dead = Get(self, mi_KillCount);
    if (Get(GameStateOf(Keys()[kGameState]), kUniverseCombatManagerPresent) != 0)
    {
        for (std::int32_t i = 0; i < Used(self, kLive); ++i)
        {
            std::int32_t hitPoints = 0;
            Combat_Manager::fni_GetActorHP(Keys()[kCombatManager], &hitPoints, GetAt(self, mao_Children, i));
            dead = WrappingSum(dead, hitPoints == 0 ? 1 : 0);
        }
    }
    *out = dead;
}

void fni_GetChildCount(ObjRef spawner, std::int32_t* out)
{
    Procedure frame(spawner, kModel);
    *out = Get(frame.instance(), mi_ChildCount);
}

void fni_HasNoChild(ObjRef spawner, std::int32_t* out)
{
    Procedure frame(spawner, kModel);
    *out = Get(frame.instance(), mi_ChildCount) == 0 ? 1 : 0;
}

// Marks the slot of the first live child that matches the actor as arrived. A null or unknown
// actor changes nothing.
void fn_Slot_SetFlag(ObjRef spawner, ObjRef actor)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    if (actor == kNoObject)
    {
        return;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kActors); ++i)
    {
        if (Designates(GetAt(self, mao_Children, i), actor))
        {
            SetAt(self, mai_SlotArrived, i, 1);
            return;
        }
    }
}

// The arrival arrays are read at the slot index, as the data expects.
void fni_IsIdle(ObjRef spawner, std::int32_t* out)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    *out = 1;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kActors); ++i)
    {
        // A slot has something to wait for when it has a cinematic slot above 0, an order number
        // of 0 or more, or an order object. An order number of -1 therefore counts as none.
        const bool waits = GetAt(self, mai_CinematicSlot, i) > 0 || GetAt(self, mai_ActorOrderInt, i) >= 0 ||
                           GetAt(self, mao_ActorOrderObject, i) != kNoObject;
        // One occupied slot that waits without arrival flag 1 is enough to answer 0. Empty slots,
        // and children with nothing to wait for, leave the answer at 1.
        if (GetAt(self, mao_Children, i) != kNoObject && waits && GetAt(self, mai_SlotArrived, i) != 1)
        {
            *out = 0;
        }
    }
}

void fn_RequestActor(ObjRef spawner, std::int32_t layout, std::int32_t actorIndex, ObjRef location)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    const char* refusal = nullptr;
    // The first check that fails gives the refusal. The bounds of layout and actor are tested
    // before the template is looked up, since that lookup uses both as indexes.
    if (Get(self, mi_ManagerControlled) != 0)
    {
        refusal = "Spawner: Cannot request an Actor Generation. The Spawner IS controlled by a Spawner Manager";
    }
    else if (Get(self, mi_ChildCount) == 4)
    {
        refusal = "Spawner: Too Many Enemies Actors: Spawner Is FULL, Check Array Size.";
    }
    else if (Get(self, mi_RespawnZone) == 1)
    {
        refusal = "Spawner: The Spawner CANNOT be used as a Spawning zone";
    }
    else if (layout < 0 || layout >= static_cast<std::int32_t>(kLayouts))
    {
        refusal = "Spawner: The Layout access is out of bound";
    }
    else if (actorIndex < 0 || actorIndex >= static_cast<std::int32_t>(kActors))
    {
        refusal = "Spawner: The Actor access is out of bound";
    }
    else if (GetAt(self, mao_Templates, {actorIndex, layout}) == kNoObject)
    {
        Diag_Hook("BAD SETUP Call");
        refusal = "Spawner: The Actor is NULL. We cannot use it";
    }
    if (refusal)
    {
        Diag_Hook(refusal);
        return;
    }
    // The actor and its location are stored before the start, so they are in place when track 2 is
    // switched to generation. The location replaces the stored one and stays after this request.
    // If the spawner is already armed, the start does nothing but both writes stand.
    Set(self, mi_NextActor, actorIndex);
    SetAt(self, mao_Locations, {actorIndex, layout}, location);
    fn_Generation_Start(spawner);
}

void fn_Manager_Attach(ObjRef spawner)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    // Only a spawner marked as a respawn zone comes under a manager. From then on fn_RequestActor
    // refuses it, and fn_Manager_RequestGeneration accepts it.
    if (Get(self, mi_RespawnZone) != 0)
    {
        Set(self, mi_ManagerControlled, 1);
        Set(self, mi_OrderAfterRequest, 0);
    }
}

// Tells the manager through refused how many of the count asked for will not be made. It starts at
// the full count, so each return after a diagnostic refuses them all.
void fn_Manager_RequestGeneration(ObjRef spawner, std::int32_t* refused, std::int32_t count)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    *refused = count;
    if (Get(self, mi_ManagerControlled) == 0)
    {
        Diag_Hook("Cannot request an Actor Generation. The Spawner IS NOT controlled by a Spawner Manager");
        return;
    }
    if (Get(self, mi_ChildCount) == 4)
    {
        Diag_Hook("Too Many Enemies Actors: Spawner Is FULL, Check Array Size.");
        return;
    }
    if (Get(self, mi_RespawnZone) == 0)
    {
        Diag_Hook("Spawner CANNOT be used as a respawning zone");
        return;
    }
    const float delay = Get(self, mf_RegenerationDelay);
    // A delay of 0 means no wait between generations. While a delay is still running, the answer
    // is 0 refused although nothing is started.
    if (delay != 0.0f && !AI_Time_IsElapsed(Get(self, mf_LastGenerationTime), delay))
    {
        *refused = 0;
        return;
    }
    // Overwriting the flags drops kArmed, without which fn_Generation_Start would return early on
    // a spawner that is still armed.
    Set(self, mi_Flags, kIdle);
    fn_Generation_Start(spawner);
    Set(self, mi_OrderAfterRequest, 1);
    Set(self, mi_RequestCount, count);
    std::int32_t available = 0;
    // Only layout 0 is counted, with the request as the maximum: for 3 asked and 2 available, 1 is
    // refused.
    fni_GetTemplateCount(spawner, &available, 0, count);
    *refused = WrappingDifference(count, available);
}

void fni_Manager_GetAvailable(ObjRef spawner, std::int32_t* out)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    // A spawner that is no respawn zone, or whose live list is full, offers nothing.
    if (Get(self, mi_RespawnZone) == 0 || Get(self, mi_ChildCount) >= static_cast<std::int32_t>(kActors))
    {
        return;
    }
    const std::int32_t requests = Get(self, mi_RequestCount);
    // A request count equal to kActors is the refilled value and subtracts nothing. With 3
    // templates and a request count of 1, 2 remain.
    std::int32_t available =
        WrappingDifference(TemplateCount(spawner), requests == static_cast<std::int32_t>(kActors) ? 0 : requests);
    if (available > 0)
    {
        for (std::int32_t f = 0; f < static_cast<std::int32_t>(kActors); ++f)
        {
            const ObjRef link = GetAt(self, mao_ActorCinematicLinks, f);
            std::int32_t ended = 0;
            if (link != kNoObject)
            {
                Enemies_CinematicLink::fni_IsEnded(link, &ended);
            }
            // Each actor whose cinematic link has ended takes its result off the total; an actor
            // without a link takes off 0.
            available = WrappingDifference(available, ended);
        }
    }
    *out = available;
}

void fni_IsManagerReady(ObjRef spawner, std::int32_t* out)
{
    Procedure frame(spawner, kModel);
    *out = Get(frame.instance(), mi_ManagerReady) != 0 ? 1 : 0;
}

} // namespace scripts::Enemies_Spawner
