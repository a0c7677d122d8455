// The flock manager's lists: the flock with its leader, the free crows and the rewind buffer; the kills,
// the destruction of every crow and the end of a free run.
#include "scripts/enemies/coordination/crowmanager.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crowmanager_shared.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowManager
{
namespace
{
// Logged when a null crow is handed to fn_Child_Remove or fn_Child_RemoveReference; both return
// before touching a list.
constexpr const char* kNullChild = "AI Error: Child is NULL";
constexpr const char* kNotInList = "AI Error: Reference Invalide of the Child. EDITOR ONLY BUG";
constexpr const char* kInvalidChild = "ChildActorKilled): Invalid Child Actor";

// One compact list: its entries and the count of those in use.
struct List
{
    Run<ObjRef> entries;
    Var<std::int32_t> count;
};
// Entry 0 of this list is the leader, so whatever moves into that entry takes over the lead.
constexpr List kChildren{mao_Children, mi_ChildCount};
constexpr List kFree{mao_FreeCrows, mi_FreeCrowCount};
// Crows taken out of the flock are parked here by fn_Child_Remove and fn_Msg_ChildActorKilled
// until fn_Child_RemoveReference takes them out.
constexpr List kRewind{mao_RewindBuffer, mi_RewindCount};

// The counted part of the list, bounded by its size whatever the count says.
std::int32_t Used(const AI_Instance* self, const List& list)
{
    // With the ten flock slots, a count of 12 yields 10 and a count of -1 yields 0, so loops and
    // indexes built on the result stay inside the entries.
    const std::int32_t count = Get(self, list.count);
    const auto size = static_cast<std::int32_t>(list.entries.count);
    return count < 0 ? 0 : count > size ? size : count;
}

// Linear search of the used part that returns the first match, or -1 when the crow is absent;
// callers must test for a negative result before calling RemoveAt.
std::int32_t IndexOf(const AI_Instance* self, const List& list, ObjRef crow)
{
    for (std::int32_t i = 0; i < Used(self, list); ++i)
    {
        if (Designates(GetAt(self, list.entries, i), crow))
        {
            return i;
        }
    }
    return -1;
}

// Writes at the first unused place and then raises the count: with 3 in use the crow goes to index
// 3 and the count becomes 4. A full list is left unchanged and gives false. Duplicates are not
// looked for.
bool Append(AI_Instance* self, const List& list, ObjRef crow)
{
    const std::int32_t used = Used(self, list);
    if (used >= static_cast<std::int32_t>(list.entries.count))
    {
        return false;
    }
    SetAt(self, list.entries, used, crow);
    Set(self, list.count, used + 1);
    return true;
}

// The last entry fills the hole and its place is cleared.
void RemoveAt(AI_Instance* self, const List& list, std::int32_t index)
{
    // The index must come from a successful search, so the list holds at least one entry. Removing
    // index 1 from A, B, C, D leaves A, D, C: order is not kept, and removing index 0 makes the
    // former last crow the leader. When the index is the last one, the entry is copied onto itself
    // and then cleared.
    const std::int32_t last = Used(self, list) - 1;
    SetAt(self, list.entries, index, GetAt(self, list.entries, last));
    SetAt(self, list.entries, last, kNoObject);
    Set(self, list.count, last);
}

void ReportFull(const char* text)
{
    Diag_Hook("CrowManager: current object");
    Diag_Hook(text);
}

// Destroys the entries the list holds when the walk starts, each once: a crow whose teardown fails to
// leave the list cannot hold the walk.
std::int32_t DestroyAll(ObjRef manager, const List& list, bool countSlots)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // The references are copied first because RemoveAt moves the last entry into the hole; a walk
    // over the live list would pass over the moved crow. Ten places are enough for the flock and
    // for the five free crows.
    ObjRef crows[kSlots] = {};
    const std::int32_t used = Used(self, list);
    for (std::int32_t i = 0; i < used; ++i)
    {
        crows[i] = GetAt(self, list.entries, i);
    }
    for (std::int32_t i = 0; i < used; ++i)
    {
        OBJ_GameObject* crow = ObjectOf(crows[i]);
        // A reference that no longer resolves to an object is passed over.
        if (!crow)
        {
            continue;
        }
        const std::int32_t result = AI_Obj_Destroy(crow);
        // Lowers the last spawn slot once per destroyed crow and stops at zero, so the value
        // cannot turn negative here.
        if (countSlots && Get(self, mi_LastSpawnSlot) > 0)
        {
            Set(self, mi_LastSpawnSlot, Get(self, mi_LastSpawnSlot) - 1);
        }
        // Any result but kGoOn stops the walk and goes up to the behaviour, which must return it;
        // crows later in the copy are not reached in this call.
        if (result != kGoOn)
        {
            return result;
        }
    }
    return kGoOn;
}

// The flock lost its last crow: the attack ends and the manager leaves the fight manager.
void FlockEmptied(ObjRef manager, AI_Instance* self)
{
    // Unlike fn_Attack_Done, this does not test mi_AttackActive first, and it reports the attack
    // to the target with the fixed result 1.
    const ObjRef fight = Keys()[kFightManager];
    Set(self, mi_AttackActive, 0);
    if (Get(self, mo_FightActor) != kNoObject)
    {
        Enemies_FightManager::fn_Actor_ClearFlags(fight, Get(self, mo_FightActor), 0x2000000);
    }
    // fn_FightRegistration_Update sets the target to none while the main actor carries the flag
    // 0x200, hence the test.
    if (Get(self, mo_Target) != kNoObject)
    {
        Enemies_FightManager::fn_Actor_ClearFlags(fight, Get(self, mo_Target), 0x1000000);
        Enemies_FightManager::fn_Actor_AttackDone(fight, Get(self, mo_Target), 1);
    }
    Enemies_FightManager::fn_Actor_ReleaseTarget(fight, kMainActor, manager);
    Enemies_FightManager::fn_UnregisterActor(fight, manager);
    Set(self, mo_Leader, kNoObject);
}
} // namespace

// A crow that finds no free slot is reported and left out; the caller gets no result to tell it
// so.
void fn_Child_Add(ObjRef manager, ObjRef crow)
{
    Procedure frame(manager, kModel);
    if (!Append(frame.instance(), kChildren, crow))
    {
        ReportFull("AI Error: There are too many actor in the crow Manager. Slow down the spawning count");
    }
}

void fn_Child_AddReference(ObjRef manager, ObjRef crow)
{
    Procedure frame(manager, kModel);
    if (!Append(frame.instance(), kRewind, crow))
    {
        ReportFull("AI Error: There are too many actor in the Rewind Buffer. Slow down the spawning count");
    }
}

void fn_Child_Remove(ObjRef manager, ObjRef crow)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (crow == kNoObject)
    {
        Diag_Hook(kNullChild);
        return;
    }
    const std::int32_t index = IndexOf(self, kChildren, crow);
    if (index < 0)
    {
        Diag_Hook(kNotInList);
    }
    else
    {
        // The claim on the main actor is released when the leader goes; the loss of another crow
        // leaves it in place.
        if (index == 0)
        {
            Enemies_FightManager::fn_Actor_ReleaseTarget(Keys()[kFightManager], kMainActor, manager);
        }
        RemoveAt(self, kChildren, index);
        // Must follow RemoveAt: entry 0 now holds the moved last crow, or no object if the flock
        // is empty.
        Set(self, mo_Leader, GetAt(self, mao_Children, 0));
    }
    // Reached on both branches, so a crow that was not found in the flock is also put in the
    // rewind buffer.
    fn_Child_AddReference(manager, crow);
}

void fn_Child_RemoveReference(ObjRef manager, ObjRef crow)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (crow == kNoObject)
    {
        Diag_Hook(kNullChild);
        return;
    }
    const std::int32_t index = IndexOf(self, kRewind, crow);
    if (index < 0)
    {
        Diag_Hook(kNotInList);
        return;
    }
    RemoveAt(self, kRewind, index);
}

// Moves a crow from the rewind buffer back into the flock, the opposite of fn_Child_Remove;
// between the two calls it stands in both lists.
void fn_Child_Activate(ObjRef manager, ObjRef crow)
{
    fn_Child_Add(manager, crow);
    fn_Child_RemoveReference(manager, crow);
}

void fn_Msg_ChildActorKilled(ObjRef manager, ObjRef crow)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (crow == kNoObject)
    {
        Diag_Hook(kInvalidChild);
    }
    if (Get(self, mi_ChildCount) <= 0)
    {
        Diag_Hook("fn_Msg_ChildActorKilled:: REALLY BAD ERROR: There is NO actor in the spawner");
        return;
    }
    const std::int32_t index = IndexOf(self, kChildren, crow);
    if (index < 0)
    {
        Diag_Hook("AI Error: Actor NOT founded in the spawner");
        return;
    }
    // Released whichever crow died, where fn_Child_Remove does so for the leader alone.
    Enemies_FightManager::fn_Actor_ReleaseTarget(Keys()[kFightManager], kMainActor, manager);
    RemoveAt(self, kChildren, index);
    const ObjRef leader = GetAt(self, mao_Children, 0);
    // The crow now in entry 0 is marked as leader even if the dead one was not the leader. Bits 8
    // to 15 of the flags are cleared and track 2 goes back to following the path, so a strike or
    // wait on that track is dropped.
    if (leader != kNoObject)
    {
        Crow::fn_SetLeader(leader, 1);
        ChangeFlags(self, 0xFF00, 0);
        AI_Flow_SwitchTrack(2, Keys().Function(kPathFollowFn));
    }
    // The sum goes through WrappingSum because overflow of a plain signed addition is undefined in
    // C++.
    Set(self, mi_KilledCount, WrappingSum(Get(self, mi_KilledCount), 1));
    // Tested after RemoveAt, so the death of the last crow is what brings the count to zero and
    // ends the attack.
    if (Used(self, kChildren) == 0)
    {
        FlockEmptied(manager, self);
    }
    fn_Child_AddReference(manager, crow);
}

// Answers 1 when the crow is the one in entry 0. The answer is set to 0 first, so the early return
// for an empty flock leaves a defined value.
void fn_Child_Am_I_Leader(ObjRef manager, std::int32_t* out, ObjRef crow)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (crow == kNoObject)
    {
        Diag_Hook(kInvalidChild);
    }
    if (Used(self, kChildren) == 0)
    {
        Diag_Hook("fn_Child_Am_I_Leader::REALLY BAD ERROR: There is NO actor in the spawner");
        return;
    }
    *out = crow != kNoObject && Designates(GetAt(self, mao_Children, 0), crow) ? 1 : 0;
}

// Passes true so that mi_LastSpawnSlot drops along with the crows; the caller must check the
// result against kGoOn, as bhv_End does.
void fn_Children_DestroyAll(ObjRef manager, std::int32_t* out)
{
    *out = DestroyAll(manager, kChildren, true);
}

// Leaves mi_LastSpawnSlot alone, since that count is lowered for flock crows.
void fn_FreeCrows_DestroyAll(ObjRef manager, std::int32_t* out)
{
    *out = DestroyAll(manager, kFree, false);
}

void fn_FreeCrow_Remove(ObjRef manager, ObjRef crow)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (crow == kNoObject)
    {
        Diag_Hook(kInvalidChild);
        return;
    }
    const std::int32_t index = IndexOf(self, kFree, crow);
    // A crow missing from the free list is ignored without a report, unlike in fn_Child_Remove.
    if (index >= 0)
    {
        RemoveAt(self, kFree, index);
    }
}

void fn_FreeCrow_Arrived(ObjRef manager, ObjRef crow)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // A crow outside the free list does not raise the arrival count.
    if (crow != kNoObject && IndexOf(self, kFree, crow) >= 0)
    {
        Set(self, mi_FreeCrowsArrived, WrappingSum(Get(self, mi_FreeCrowsArrived), 1));
    }
    Set(self, mo_PathNode, kNoObject);
    Set(self, mo_PathFirstNode, kNoObject);
    Set(self, mo_PathPreviousNode, kNoObject);
    Set(self, mi_PathRunning, 0);
    // Only the first arrival of a run ends it.
    if (Get(self, mi_FreeCrowsArrived) == 1)
    {
        // bhv_FreeRunEnd lowers this 0.5 by the frame time and destroys the free crows once it has
        // run out; the master hears of the end before that wait.
        Set(self, mf_EndTimer, 0.5f);
        fn_Master_NotifyRunEnd(manager);
        AI_Flow_SwitchTrack(2, Keys().Function(kFreeRunEndFn));
    }
}

} // namespace scripts::CrowManager
