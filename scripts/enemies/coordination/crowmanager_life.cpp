// The flock manager's life: its start, its per-frame upkeep, its end and destruction of the crows, its
// teardown and its saved words.
#include "scripts/enemies/coordination/crowmanager.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/global.h"
#include "scripts/camera/nonplayableworld.h"
#include "scripts/camera/universe_model.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crowmanager_shared.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <utility>

namespace scripts::CrowManager
{
namespace
{
// A flock whose mi_SaveKey is -1 has no record, and fn_SaveState leaves without writing.
constexpr std::int32_t kNoKey = -1;
// Stored as word 4 of the record for an engaged flock. fn_LoadState tests the same bit through its
// own constant, kOrdersEngagedWord, so the two values must change together.
constexpr std::int32_t kEngagedWord = 0x10000000;
constexpr std::uint32_t kPlacedFlag = 0x1000;
// While the main actor carries this flag, fn_FightRegistration_Update keeps the flock without a
// target.
constexpr std::int32_t kMainActorAlone = 0x200;
constexpr auto kFightManagerReady = VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady");

void ClearPathNodes(AI_Instance* self)
{
    Set(self, mo_PathNode, kNoObject);
    Set(self, mo_PathFirstNode, kNoObject);
    Set(self, mo_PathPreviousNode, kNoObject);
}

// The ending wait: lowers the end timer; true once it ran out, or at once in a special mode.
bool EndWaitOver(AI_Instance* self)
{
    // With a wait of 0.1 and frames of 0.03, the stored values are 0.07, 0.04 and 0.01, and the
    // fourth call goes below zero and returns true. A wait of 0 is over on the first call.
    const float left = Get(self, mf_EndTimer) - AI_Time_GetFrameTime();
    Set(self, mf_EndTimer, left);
    std::int32_t special = 0;
    camera::fnb_IsNonPlayableWorld(Keys()[kSpecialModeObject], &special);
    if (left > 0.0f && special == 0)
    {
        return false;
    }
    // The negative remainder is replaced by zero, so a further call without a new wait is over at
    // once as well.
    Set(self, mf_EndTimer, 0.0f);
    return true;
}
} // namespace

// The table is built on the first call and refreshed on each one. Callers index it with constants
// such as kFightManager and kEndFn, so the order of the specs must match those constants; a new
// key inserted in the middle shifts all that follow.
KeyCache<kKeyCount>& Keys()
{
    static KeyCache<kKeyCount> keys(
        {KeySpec{type::Function, kPathFollowKey}, KeySpec{type::Function, kEndKey},
         KeySpec{type::Function, kFreeRunEndKey}, KeySpec{type::Function, kFrameKey},
         KeySpec{type::Object, Enemies_FightManager::kObjectKey}, KeySpec{type::Object, kGameStateKey},
         KeySpec{type::Object, VCR_Manager::kObjectKey}, KeySpec{type::Object, Global::kObjectKey},
         KeySpec{type::Function, kSpawnKey}, KeySpec{type::Function, kPathRunKey},
         KeySpec{type::Function, kAfterSpawnKey}, KeySpec{type::Function, kEscapeKey},
         KeySpec{type::Object, Camera::kObjectKey}, KeySpec{type::Model, model_keys::kCrowMaster},
         KeySpec{type::Function, kAttackKey}, KeySpec{type::Function, kAttackWaitKey}});
    keys.Refresh();
    return keys;
}

// Clears before it sets, so a bit named in both masks ends up set. Flags 0x5 with clear 0x4 and
// set 0x2 become 0x3.
void ChangeFlags(AI_Instance* self, std::int32_t clear, std::int32_t set)
{
    Set(self, mi_Flags, (Get(self, mi_Flags) & ~clear) | set);
}

// Callers ask this before they register, release or unregister the flock in fn_Launch, fn_End and
// fn_FightRegistration_Update.
bool FightManagerRunning()
{
    return Get(GameStateOf(Keys()[kGameState]), kFightManagerReady) != 0;
}

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    ClearPathNodes(self);
    Set(self, mi_PathRunning, 0);
    Set(self, mi_PathStartSent, 0);
    // The mask keeps bit 0, bits 16 to 19 and bits 24 to 31; the other state bits are dropped
    // before kIdle is set.
    constexpr std::int32_t kKept = static_cast<std::int32_t>(0xFF0F0001u);
    Set(self, mi_Flags, (Get(self, mi_Flags) & kKept) | kIdle);
    // A missing flag is only reported; the preparation goes on.
    if (!AI_Obj_TestExtendedFlags(AI_CurObject, kPlacedFlag))
    {
        Diag_Hook("CrowManager::bhv_Init : the object lacks the extended flag 0x1000");
    }
    for (std::uint32_t i = 0; i < kSlots; ++i)
    {
        SetAt(self, mao_Children, i, kNoObject);
    }
    for (std::uint32_t i = 0; i < kFreeCrows; ++i)
    {
        SetAt(self, mao_FreeCrows, i, kNoObject);
    }
    // The counts go to zero together with the cleared entries, since the list helpers trust the
    // count to tell which entries are in use.
    Set(self, mi_ChildCount, 0);
    Set(self, mi_FreeCrowCount, 0);
    Set(self, mi_FirstSlot, 0);
    return kGoOn;
}

int bhv_Frame()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef manager = RefOf(AI_CurObject);
    // This call must come first: it takes the leader from entry 0, and fn_Now_UpdateChild compares
    // the crows with that leader to mark them.
    fn_FightRegistration_Update(manager);
    fn_Now_UpdateChild(manager);
    const float timer = Get(self, mf_PathRecalcTimer);
    if (timer > 0.0f)
    {
        const float left = timer - AI_Time_GetFrameTime();
        // The timer is held at zero rather than left negative by the last frame.
        Set(self, mf_PathRecalcTimer, left < 0.0f ? 0.0f : left);
    }
    // The index runs from 0 to the count: one empty visit per cycle.
    const std::int32_t index = Get(self, mi_UpdateIndex);
    // With 3 crows the index goes 0, 1, 2, 3, 0, and index 3 is the empty visit.
    const std::int32_t next = index < Get(self, mi_ChildCount) ? index + 1 : 0;
    Set(self, mi_UpdateIndex, next);
    // A full flock of ten brings the index to 10, one past the last entry, so no read is made then
    // and zero is stored.
    Set(self, mo_UpdateChild, next < static_cast<std::int32_t>(kSlots) ? GetAt(self, mao_Children, next) : 0);
    return kGoOn;
}

int bhv_End()
{
    AI_Instance* self = AI_CurInstance;
    ClearPathNodes(self);
    // The timer is not lowered until kEnding is set, because the flag is tested first and the wait
    // is skipped by the short circuit.
    if ((Get(self, mi_Flags) & kEnding) == 0 || !EndWaitOver(self))
    {
        return kGoOn;
    }
    const ObjRef manager = RefOf(AI_CurObject);
    std::int32_t result = kGoOn;
    fn_Children_DestroyAll(manager, &result);
    // The flags are still unchanged and the timer is at zero here, so another run of this
    // behaviour passes the wait at once and goes on with the crows that remain.
    if (result != kGoOn)
    {
        return result;
    }
    fn_FreeCrows_DestroyAll(manager, &result);
    if (result != kGoOn)
    {
        return result;
    }
    // Done after both lists were walked: kEnding goes, and kIdle with kFinished marks the end. A
    // path node sent in this state is refused by FromCrowMasterOrCrow.
    ChangeFlags(self, kEngaged | kEnding | 0x8 | kSpawned | 0x40 | 0x80, kIdle | kFinished);
    return StopTrack();
}

int bhv_FreeRunEnd()
{
    AI_Instance* self = AI_CurInstance;
    ClearPathNodes(self);
    // Needs no kEnding flag, unlike bhv_End, because a finished free run does not end the flock.
    if (!EndWaitOver(self))
    {
        return kGoOn;
    }
    // Set back to zero so that the first arrival of the next run again brings the count to 1, the
    // value fn_FreeCrow_Arrived waits for.
    Set(self, mi_FreeCrowsArrived, 0);
    std::int32_t result = kGoOn;
    fn_FreeCrows_DestroyAll(RefOf(AI_CurObject), &result);
    return result != kGoOn ? result : StopTrack();
}

int bhv_Teardown()
{
    const ObjRef manager = RefOf(AI_CurObject);
    // The save must come first: fn_Teardown_References finishes with fn_End, which clears
    // kEngaged, and the record would then lack the engaged word.
    fn_SaveState(manager);
    fn_Teardown_References(manager);
    return kGoOn;
}

int bhv_SaveState()
{
    fn_SaveState(RefOf(AI_CurObject));
    return kGoOn;
}

void fni_GetChildrenLaunched(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mi_ChildrenLaunched);
}

void fni_GetAttackActive(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mi_AttackActive);
}

void fni_GetActorInfo(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mi_ActorInfo);
}

// Frees the main actor, leaves the fight manager and starts the ending wait. The crows are not
// destroyed here but by bhv_End, once the wait given here has run out.
void fn_End(ObjRef manager, float wait)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (FightManagerRunning())
    {
        const ObjRef fight = Keys()[kFightManager];
        Enemies_FightManager::fn_Actor_ReleaseTarget(fight, kMainActor, manager);
        Enemies_FightManager::fn_UnregisterActor(fight, manager);
    }
    // kEnding must be set here, since bhv_End does not count down without it.
    ChangeFlags(self, kIdle | kEngaged | 0x8, kEnding);
    Set(self, mf_EndTimer, wait);
    AI_Flow_SwitchTrack(2, Keys().Function(kEndFn));
}

// Does nothing for a flock that is not engaged. Otherwise it sets the wait and the track, and
// leaves the flags and the fight registration as they are.
void fn_EndIfEngaged(ObjRef manager, float wait)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if ((Get(self, mi_Flags) & kEngaged) == 0)
    {
        return;
    }
    Set(self, mf_EndTimer, wait);
    AI_Flow_SwitchTrack(2, Keys().Function(kEndFn));
}

void fn_Master_NotifyRunEnd(ObjRef manager)
{
    constexpr std::int32_t kRunEnded = 303;
    Procedure frame(manager, kModel);
    OBJ_GameObject* master = ObjectOf(Get(frame.instance(), mo_CrowMaster));
    // A flock launched without a master has nobody to tell.
    if (!master)
    {
        return;
    }
    AI_Message message{};
    message.id = 2;
    message.i1 = kRunEnded;
    message.sender = frame.self();
    AI_Msg_Send(master, &message);
}

void fn_FightRegistration_Update(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef fight = Keys()[kFightManager];
    Set(self, mo_FightActor, manager);
    std::int32_t alone = 0;
    Enemies_FightManager::fni_Actor_TestFlags(fight, &alone, kMainActor, kMainActorAlone);
    if (alone != 0)
    {
        // The target is cleared below, so on the following frames this test fails and the release
        // is not repeated while the flag stays up.
        if (FightManagerRunning() && Get(self, mo_Target) != kNoObject && Get(self, mo_FightActor) != kNoObject)
        {
            Enemies_FightManager::fn_Actor_ReleaseTarget(fight, kMainActor, manager);
            Enemies_FightManager::fn_UnregisterActor(fight, manager);
        }
        Set(self, mo_Target, kNoObject);
    }
    else
    {
        Set(self, mo_Target, kMainActor);
    }
    // Taken again on each call, so a crow moved into entry 0 by a removal becomes the leader
    // without further work.
    Set(self, mo_Leader, GetAt(self, mao_Children, 0));
}

void fn_Attack_Done(ObjRef manager, std::int32_t result)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // Makes a second report of the same attack harmless: the first call clears mi_AttackActive
    // before it calls the fight manager.
    if (Get(self, mi_AttackActive) == 0)
    {
        return;
    }
    Set(self, mi_AttackActive, 0);
    const ObjRef fight = Keys()[kFightManager];
    if (Get(self, mo_FightActor) != kNoObject)
    {
        Enemies_FightManager::fn_Actor_ClearFlags(fight, Get(self, mo_FightActor), 0x2000000);
    }
    if (Get(self, mo_Target) != kNoObject)
    {
        Enemies_FightManager::fn_Actor_ClearFlags(fight, Get(self, mo_Target), 0x1000000);
        Enemies_FightManager::fn_Actor_AttackDone(fight, Get(self, mo_Target), result);
    }
}

void fn_Now_UpdateChild(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t count = Get(self, mi_ChildCount);
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(kSlots); ++i)
    {
        const ObjRef crow = GetAt(self, mao_Children, i);
        if (crow == kNoObject)
        {
            Diag_Hook("CrowManager:: fn_Now_UpdateChild: No crow to Update!");
            continue;
        }
        Crow::fn_StorePose(crow);
        // The mark is written for the other crows too, as 0, so a crow that lost the lead also
        // loses its mark.
        Crow::fn_SetLeader(crow, Designates(Get(self, mo_Leader), crow) ? 1 : 0);
    }
}

// Makes the crows of all three lists and the master drop their reference to the manager, then ends
// the flock with no wait. Each walk is bounded by the size of its own run: ten, five and ten.
void fn_Teardown_References(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    for (auto [run, count] : {std::pair{mao_Children, mi_ChildCount}, std::pair{mao_FreeCrows, mi_FreeCrowCount},
                              std::pair{mao_RewindBuffer, mi_RewindCount}})
    {
        const std::int32_t used = Get(self, count);
        for (std::int32_t i = 0; i < used && i < static_cast<std::int32_t>(run.count); ++i)
        {
            Crow::fn_Reference_Remove(GetAt(self, run, i), manager);
        }
    }
    if (Get(self, mo_CrowMaster) != kNoObject)
    {
        CrowMaster::fn_Reference_Remove(Get(self, mo_CrowMaster), manager);
    }
    fn_End(manager, 0.0f);
}

void fn_SaveState(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t key = Get(self, mi_SaveKey);
    if (!self || key == kNoKey)
    {
        return;
    }
    // An existing record is written over; a new one is attached when none is found under the key.
    if (!AI_InstRec_Find(key))
    {
        AI_InstRec_AttachExtended(key);
    }
    // Words 0 to 3 are read back by fn_LoadState in this same order, so a change here needs the
    // same change there.
    AI_InstRec_SetWord(0, Get(self, mi_KilledCount));
    AI_InstRec_SetWord(1, Get(self, mi_ChildCount));
    AI_InstRec_SetWord(2, Get(self, mi_SpawnMode));
    AI_InstRec_SetWord(3, Get(self, mi_LaunchPattern));
    if (Get(self, mi_Flags) & kEngaged)
    {
        AI_InstRec_SetWord(4, kEngagedWord);
    }
}

// Forgets the master, the listener and the free run. The crow lists, the flags and the timers are
// not touched.
void fn_Reset(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_FreeCrowsArrived, 0);
    ClearPathNodes(self);
    Set(self, mo_PathListener, kNoObject);
    Set(self, mi_PathStartSent, 0);
    Set(self, mi_PathRunning, 0);
    Set(self, mo_CrowMaster, kNoObject);
}

} // namespace scripts::CrowManager
