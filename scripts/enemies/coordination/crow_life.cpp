// The crow's life states: set-up, activation with its joining of the combat managers, death, removal and
// the notice to its flock manager; its pose and target snapshots.
#include "scripts/enemies/common/common_setupvalues.h"
#include "scripts/enemies/coordination/crow.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/camera/global.h"
#include "scripts/camera/nonplayableworld.h"
#include "scripts/camera/universe_model.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/crow_shared.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/enemies/coordination/crowmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Crow
{
namespace
{
// The model's interpreted function that track 4 runs while the crow is inactive: data, no compiled body.
constexpr std::uint32_t kInactiveKey = 0x26000155;
constexpr std::int32_t kActorType = 8192;
constexpr std::int32_t kBodyChannel = 3;
constexpr std::int32_t kChannel30 = 30;
constexpr std::int32_t kZoneMaskBSetUp = 0x1C40;
constexpr std::int32_t kMiscFlagSetUp = 2;
constexpr std::int32_t kUserZone = 2;
constexpr std::int32_t kUserZoneValue = 2;
constexpr float kRemoveAfterDeath = 10.6f;
constexpr auto kActorManagerPresent = VarOf<std::int32_t>(Universe::kVars, "Univ_ActorManagerPresent");
constexpr auto kCombatManagerPresent = VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent");

// The flags live in the game state object. Callers test them before each use of the actor or
// combat manager, so a world without one of these managers skips its calls.
bool ManagerPresent(Var<std::int32_t> flag)
{
    return Get(GameStateOf(Keys()[kGameState]), flag) != 0;
}

} // namespace

// Entries are picked by index, such as kFrameFn or kCombatManager, so the order of this list must
// agree with those indexes. A key added or moved here needs the same change there.
KeyCache<kKeyCount>& Keys()
{
    static KeyCache<kKeyCount> keys(
        {KeySpec{type::Function, kFrameKey}, KeySpec{type::Function, kDeadKey}, KeySpec{type::Function, kInactiveKey},
         KeySpec{type::Object, Enemies_FightManager::kObjectKey}, KeySpec{type::Object, Combat_Manager::kObjectKey},
         KeySpec{type::Object, Actor_Manager::kObjectKey}, KeySpec{type::Object, kGameStateKey},
         KeySpec{type::Object, Global::kObjectKey}, KeySpec{type::Object, VCR_Manager::kObjectKey},
         KeySpec{type::Function, kPerchKey}, KeySpec{type::Function, kFallKey}, KeySpec{type::Function, kFlyKey},
         KeySpec{type::Function, kFlockFlightKey}, KeySpec{type::Function, kApproachKey},
         KeySpec{type::Function, kStrikeFlightKey}, KeySpec{type::Function, kHitRecoverKey},
         KeySpec{type::Function, kFlyToSlotKey}, KeySpec{type::Function, kCinematicKey}});
    // The cache is built once, on the first call, but refreshed on every call, so callers should
    // ask Keys() again and not hold on to an entry.
    keys.Refresh();
    return keys;
}

// The difficulty scales the data's hit points: 0.75, 1.0, 1.5 and 1.75 for levels 0 to 3.
void fn_Life_Init(ObjRef crow)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    std::int32_t level = 0;
    Global::fni_GetDifficulty(Keys()[kGlobal], &level);
    // Without a factor for the level the data stays unscaled. The result overwrites mi_InfoC
    // itself, so a second run on the same data scales again: 20 points at level 2 become 30, then
    // 45.
    if (const auto factor = common::DifficultyFactor(level))
    {
        Set(self, mi_InfoC, AI_RoundToInt(static_cast<float>(Get(self, mi_InfoC)) * *factor));
    }
    // Life is copied after the scaling, so it starts at the adjusted value.
    Set(self, mi_Life, Get(self, mi_InfoC));
    if (Get(self, mi_InfoC) == 0)
    {
        Diag_Hook("Crow::fn_Life_Init : the crow has no hit points");
    }
}

// Prepares the crow but leaves it dormant: it joins no combat manager here, and its update stays
// disabled until fn_Life_Activate.
void fn_Life_Setup(ObjRef crow)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    Set(self, mi_InfoA, kActorType);
    Set(self, mi_ZoneUserMode, 1);
    AI_Col_ChangeZoneMaskB(object, kZoneMaskBSetUp, 0);
    AI_Col_SetZoneUserByte(object, kUserZone, kUserZoneValue);
    fn_BodyFx_Entry4(Get(self, mo_Body));
    AI_Obj_SetUpdateDisabled(object, 1);
    AI_Obj_ChangeMiscFlags(object, kMiscFlagSetUp, 0);
    MATH_Vector position{};
    AI_Obj_GetPosition(object, &position);
    // The starting position is kept as the grid position before anything moves the crow.
    Set(self, mv_GridPosition, position);
    fn_Life_Init(crow);
    Set(self, mo_Body, RefOf(AI_Ani_GetChannelObject(object, kBodyChannel)));
    Set(self, mo_Channel30, RefOf(AI_Ani_GetChannelObject(object, kChannel30)));
    // Track 0 gets the per-frame upkeep and track 4 the inactive behaviour. Track 2, which carries
    // flight, perching and falling, is not started here.
    AI_Flow_SwitchTrack(0, Keys().Function(kFrameFn));
    AI_Flow_SwitchTrack(4, Keys().Function(kInactiveFn));
}

void fn_Life_Activate(ObjRef crow)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    AI_Col_ChangeZoneMaskA(object, 0, 0x2);
    AI_Obj_SetUpdateDisabled(object, 0);
    fn_BodyFx_Entry4(Get(self, mo_Body));
    // Joining relies on mi_LifeState still holding the old state. fn_SetLifeState writes the new
    // one only after this returns; were it already kActive, fn_Combat_JoinLeave would return at
    // once.
    fn_Combat_JoinLeave(crow, 1);
}

// Takes the crow out of play while keeping its object and its manager reference; fn_Life_Remove
// gives up the reference later. It must run before mi_LifeState becomes dead or removed, because
// leaving the combat managers is skipped in those states.
void fn_Life_Die(ObjRef crow)
{
    Procedure frame(crow, kModel);
    OBJ_GameObject* object = frame.object();
    if (!frame.instance())
    {
        return;
    }
    fn_Combat_JoinLeave(crow, 0);
    // This needs mo_Manager still set and mi_Life at its final value, since both decide what the
    // flock manager is told.
    fn_Manager_ChildGone(crow);
    fn_SetTarget(crow, kNoObject);
    fn_Grid_MarkCell(crow);
    fn_Attack_Done(crow, 1);
    AI_Col_ChangeZoneMaskA(object, 0, -1);
    // Track 2 is left out on purpose: the fall and the wait of the dead crow run there and must go
    // on after this.
    for (int track : {0, 1, 3, 4})
    {
        AI_Flow_StopTrack(track);
    }
}

void fn_Life_Remove(ObjRef crow)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // fn_Life_Die has already cleared the target on the usual path, so a target found here is
    // reported and then dropped.
    if (Get(self, mo_Target) != kNoObject)
    {
        Diag_Hook("Crow::fn_Life_Remove : the crow still has a target");
        fn_SetTarget(crow, kNoObject);
    }
    fn_Manager_Release(crow);
}

// Every change of life state should come through here. The handler for the new state runs first,
// while mi_LifeState still shows the old one, and both the state and the request are written
// afterwards. Asking for the current state does nothing, so handlers do not run twice in a row.
void fn_SetLifeState(ObjRef crow, std::int32_t state)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    if (!self || state == Get(self, mi_LifeState))
    {
        return;
    }
    switch (state)
    {
    case kInactive:
        fn_Life_Setup(crow);
        break;
    case kRemoved:
        // Removing a crow that has not died runs the death steps first. From kLifeDead they have
        // been done already, and only the release remains.
        if (Get(self, mi_LifeState) != kLifeDead)
        {
            fn_Life_Die(crow);
        }
        fn_Life_Remove(crow);
        break;
    case kLifeDead:
        fn_Life_Die(crow);
        break;
    case kActive:
        fn_Life_Activate(crow);
        break;
    default:
        break;
    }
    Set(self, mi_LifeState, state);
    // Keeping the request equal to the state leaves bhv_Rewind no pending activation to act on.
    Set(self, mi_LifeStateRequest, state);
}

// A non-zero join enters the managers, zero leaves them. Both directions look at the current life
// state to avoid doing the work twice, so the call belongs before the state is updated.
void fn_Combat_JoinLeave(ObjRef crow, std::int32_t join)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t state = Get(self, mi_LifeState);
    const std::int32_t kind = Get(self, mi_ZoneUserMode);
    const ObjRef combat = Keys()[kCombatManager];
    if (join == 0)
    {
        // A dead or removed crow has already left.
        if (state == kLifeDead || state == kRemoved)
        {
            return;
        }
        if (ManagerPresent(kActorManagerPresent))
        {
            Actor_Manager::fn_RemoveActor(Keys()[kActorManager], kind, crow);
        }
        if (ManagerPresent(kCombatManagerPresent))
        {
            // The crow is first taken off as an attacker everywhere, then its own membership is
            // released.
            Combat_Manager::fn_RemoveAttackerFromAll(combat, crow);
            Combat_Manager::fn_Release(combat, kind, crow);
        }
        return;
    }
    if (state == kActive)
    {
        return;
    }
    if (ManagerPresent(kActorManagerPresent))
    {
        Actor_Manager::fn_AddActor(Keys()[kActorManager], 1, crow);
    }
    if (ManagerPresent(kCombatManagerPresent))
    {
        std::int32_t joined = 0;
        Combat_Manager::fn_Join(combat, &joined, kind, crow);
        // A refused join is only reported: the crow carries on and is still put into the actor
        // array below.
        if (joined == 0)
        {
            Diag_Hook("AI Error: Unable to join in the combat manager");
        }
        std::int32_t index = 0;
        Combat_Manager::fni_ActorArray_FindOrAdd(combat, &index, crow);
    }
}

void fn_Manager_Release(ObjRef crow)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef manager = Get(self, mo_Manager);
    if (manager == kNoObject)
    {
        return;
    }
    CrowManager::fn_Child_RemoveReference(manager, Get(self, mo_Self));
    // Clearing the reference turns a second release, or a later fn_Manager_ChildGone, into a
    // no-op.
    Set(self, mo_Manager, kNoObject);
}

// Tells the flock manager that the crow no longer takes part, without clearing mo_Manager.
// fn_Manager_Release does that as a separate step.
void fn_Manager_ChildGone(ObjRef crow)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef manager = Get(self, mo_Manager);
    if (manager == kNoObject)
    {
        return;
    }
    const ObjRef me = Get(self, mo_Self);
    CrowManager::fn_FreeCrow_Remove(manager, me);
    // After a fatal hit life is 0 and the manager hears of a kill. A crow removed with, say, 10
    // points left is only taken off the list of children.
    if (Get(self, mi_Life) != 0)
    {
        CrowManager::fn_Child_Remove(manager, me);
    }
    else
    {
        CrowManager::fn_Msg_ChildActorKilled(manager, me);
    }
}

void fn_StorePose(ObjRef crow)
{
    Procedure frame(crow, kModel);
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(frame.object(), &position);
    AI_Obj_GetSight(frame.object(), &sight);
    Set(frame.instance(), mv_Position, position);
    Set(frame.instance(), mv_Sight, sight);
}

// Stores the target with a snapshot of its pose and the offsets both ways. If the target resolves
// to no object, all four vectors become zero, so no stale direction survives.
void fn_SetTarget(ObjRef crow, ObjRef target)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mo_Target, target);
    MATH_Vector position{};
    MATH_Vector sight{};
    MATH_Vector toTarget{};
    if (OBJ_GameObject* object = ObjectOf(target))
    {
        AI_Obj_GetPosition(object, &position);
        AI_Obj_GetSight(object, &sight);
        // The crow's own place comes from mv_Position, so the offsets are only as fresh as the
        // last fn_StorePose. With the crow at (1, 0, 0) and the target at (4, 0, 2), mv_ToTarget
        // is (3, 0, 2) and mv_FromTarget its negative.
        const MATH_Vector me = Get(self, mv_Position);
        toTarget = {position.x - me.x, position.y - me.y, position.z - me.z};
    }
    Set(self, mv_TargetPosition, position);
    Set(self, mv_TargetSight, sight);
    Set(self, mv_ToTarget, toTarget);
    Set(self, mv_FromTarget, MATH_Vector{-toTarget.x, -toTarget.y, -toTarget.z});
}

int bhv_Frame()
{
    const ObjRef crow = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    // The pose is stored first because fn_SetTarget below measures from it.
    fn_StorePose(crow);
    const ObjRef target = kMainActor;
    Set(self, mo_Target, target);
    if (Get(self, mi_Attacker) != 0 && ObjectOf(target))
    {
        Combat_Manager::fn_ActorCounter_Update(Keys()[kCombatManager], target, 0);
    }
    // While the main actor does not exist, mo_Target is still set but the target vectors keep
    // their last values.
    if (ObjectOf(target))
    {
        fn_SetTarget(crow, target);
    }
    const float cooldown = Get(self, mf_StrikeCooldown);
    if (cooldown > 0.0f)
    {
        const float left = cooldown - AI_Time_GetFrameTime();
        // The cooldown is held at zero: 0.02 s left and a frame of 0.03 s give 0, not -0.01.
        Set(self, mf_StrikeCooldown, left < 0.0f ? 0.0f : left);
    }
    return kGoOn;
}

// Going through fn_SetLifeState makes a crow that is still alive leave its managers before its
// references go.
int bhv_Remove()
{
    fn_SetLifeState(RefOf(AI_CurObject), kRemoved);
    return kGoOn;
}

int bhv_Rewind()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef crow = RefOf(object);
    const std::int32_t requested = Get(self, mi_LifeStateRequest);
    // The request and the state differ here when an activation is wanted that the current state
    // does not reflect. The crow is then activated again and handed back to its flock manager.
    if (requested == kActive && requested != Get(self, mi_LifeState))
    {
        fn_SetLifeState(crow, kActive);
        // The arguments mirror the 0, -1 that fn_Life_Die passes for the same mask.
        AI_Col_ChangeZoneMaskA(object, -1, 0);
        if (Get(self, mi_ZoneUserMode) == 1)
        {
            AI_Col_SetZoneUserByte(object, kUserZone, kUserZoneValue);
        }
        CrowManager::fn_Child_Activate(Get(self, mo_Manager), Get(self, mo_Self));
        Set(self, mi_LifeState, requested);
    }
    if (AI_Vcr_IsRewindFinishing() == 0)
    {
        return kGoOn;
    }
    // The state is read again because the block above may just have made it active.
    const std::int32_t state = Get(self, mi_LifeState);
    if (state == 0)
    {
        fn_SetLifeState(crow, kInactive);
    }
    else if (state == kActive && Get(self, mi_Life) > 0)
    {
        fn_BodyFx_Entry4(Get(self, mo_Body));
    }
    return kGoOn;
}

int bhv_Dead()
{
    AI_Instance* self = AI_CurInstance;
    std::int32_t special = 0;
    camera::fnb_IsNonPlayableWorld(Keys()[kSpecialModeObject], &special);
    // The crow is destroyed 10.6 s after mf_DeathTime, or without waiting in a non-playable world.
    // The result of the destroy call is returned in place of kGoOn.
    if (special != 0 || AI_Time_IsElapsed(Get(self, mf_DeathTime), kRemoveAfterDeath) != 0)
    {
        return AI_Obj_Destroy(AI_CurObject);
    }
    return kGoOn;
}

} // namespace scripts::Crow
