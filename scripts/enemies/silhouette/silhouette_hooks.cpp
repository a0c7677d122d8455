// What the Silhouette's actions mean to it: the hooks around every action change (the behaviour to run
// next, the collision and gravity settings, the hit points at a kill), the hook after a behaviour switch
// and the small accessors the other procedures use.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/silhouette/silhouette_answers.h"
#include "scripts/enemies/silhouette/silhouette_cinematic.h"
#include "scripts/enemies/silhouette/silhouette_held.h"
#include "scripts/enemies/silhouette/silhouette_membership.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/levels/levels.h"

namespace scripts::Silhouette
{
namespace
{
using common::InRange;

// Turns an action number into the state, collision, gravity and behaviour that go with it. The
// enter hook reads the current state and the behaviour on track 2, lets one branch change settings
// and name the next behaviour, and the leave hook undoes part of that for the action being left.
// Both finish in EndHook, which settles the state and does the switch if the caller wants one. The
// hook after a switch then adjusts the attack and turn flags to the behaviour now running. All of
// them share the instance variables, which the hurt code reads and writes as well.
constexpr std::int32_t kStateKill = 165;
constexpr std::int32_t kStateHeld = 180;
constexpr std::int32_t kShapeModifier = 46;

// The hurt actions 21 to 30: what each sets; the behaviour after them is the reaction unless it changes it.
void EnterHurt(ObjRef actor, AI_Instance* self, OBJ_GameObject* object, std::int32_t action, AI_Function** next)
{
    // The height stored here is what fn_Hurt_Recover later compares with the current one to bring
    // the actor back to its level.
    Set(self, mf_Clock572, 0.0f);
    Set(self, mf_HurtStartZ, Get(self, mf_PositionZ));
    AI_Col_ChangeZoneMaskA(object, 0x1, 0x2);
    switch (action)
    {
    // These two take the actor off the grid and out of gravity; the matching branch of
    // fn_Action_OnLeave puts the grid, the gravity and the size of zone 2 back, so a setting added
    // here needs its undo there.
    case 25:
    case 26:
        fn_SetSight(actor, Get(self, mo_Held), 1.0f, 1);
        Set(self, mb_KeepOnGrid, 0);
        fn_Gravity_Disable(actor);
        fn_Zone2_SetBig(actor, 1);
        // The wait bit is cleared in fn_Action_OnLeave for the whole range 21 to 30, including the
        // actions that do not set it.
        Set(self, mi_WaitFlags, Get(self, mi_WaitFlags) | kWaitAction);
        Set(self, mi_State, 112);
        Set(self, mb_ReactionSide25, action == 25 ? 1 : 0);
        break;
    // These replace the reaction behaviour with the attack one. State 68 is set just for empty
    // hands; with a weapon held the state is left alone.
    case 28:
    case 29:
        *next = FunctionIn(self, mfn_Bhv_Attack);
        if (Get(self, mo_Weapon_Held) == kNoObject)
        {
            Set(self, mi_State, 68);
        }
        break;
    case 30:
        Set(self, mi_State, 114);
        Set(self, mf_TurnWindow, 0.25f);
        Set(self, mf_Timer168, Get(self, mf_Action30Time));
        // mo_HandWeapon is the object fn_Hurt_ReadMessage took from the hurt message, so the
        // message must be read before action 30 starts.
        fn_Weapon_AttachToHand(actor, Get(self, mo_HandWeapon));
        break;
    default: // 21 to 24 and 27
        Set(self, mi_State, 111);
        Set(self, mi_WaitFlags, Get(self, mi_WaitFlags) | kWaitAction);
        fn_HeldWeapon_Release(actor);
        Set(self, mf_TurnWindow, 0.25f);
        break;
    }
}

void EnterDeath(ObjRef actor, AI_Instance* self)
{
    Set(self, mi_State, kStateDead);
    // Clearing the flag along with the cell keeps a second entry from releasing the cell again.
    if (Get(self, mb_Grid_Active) != 0)
    {
        fn_Grid_ReleaseCell(actor);
        Set(self, mb_Grid_Active, 0);
    }
    fn_Body_Particles99(actor, 0);
    levels::fn_SpawnChannelShapes(actor);
    Set(self, mi_HP, 0);
    AI_Mdf_SetDisabled(ObjectOf(Get(self, mo_Channel30)), kShapeModifier, -1, 1);
    fn_Shape_Mdf46_Toggle(actor, Get(self, mo_Channel30), 0, 0);
    if (Get(self, mo_Duplicate) != kNoObject)
    {
        fn_Shape_Mdf46_Toggle(actor, Get(self, mo_DuplicateChannel30), 0, 0);
    }
    // Out of the fighting mode fni_Hurt refuses every hurt, so no later hit can choose a reaction
    // over the death.
    fn_SetActorMode(actor, kModeOffline);
    Set(self, mf_DeathTimer, kDeathDelay);
}

void EnterKill(ObjRef actor, AI_Instance* self, OBJ_GameObject* object, std::int32_t action)
{
    fn_HeldWeapon_Release(actor);
    // Actions 57 to 60 get state 165, 62 gets state 180, and 61 keeps the state it came with.
    // fni_Hurt turns hurts away in states 165 to 168.
    if (action <= 60)
    {
        Set(self, mi_State, kStateKill);
    }
    else if (action == 62)
    {
        Set(self, mi_State, kStateHeld);
    }
    fn_SetSight(actor, Get(self, mo_Attacker), 1.0f, 1);
    Set(self, mi_HP, 0);
    AI_Col_ChangeZoneMaskA(object, 0, kAllBits);
    AI_Col_ChangeGeometryFlags(object, 0, kAllGeometry);
    // Switching gravity off does not stop a motion already under way, so the speed is zeroed too
    // and the body stays where the kill began.
    fn_Gravity_Disable(actor);
    const MATH_Vector still{};
    AI_Dyn_SetSpeed(object, &still);
}

void EnterLeap(ObjRef actor, AI_Instance* self)
{
    fn_HeldWeapon_Release(actor);
    fn_Fight_AttackDone(actor, 1);
    const ObjRef fight = Keys()[kFightManager];
    // Starts at 0, so timer 9 gets 10.0 unless the fight manager reports attackers on the target,
    // in which case it gets 20.0.
    std::int32_t attacked = 0;
    Enemies_FightManager::fni_Target_HasAttackers(fight, &attacked, Get(self, mo_Now_Me), Get(self, mo_Target), 0);
    Enemies_FightManager::fn_Timer_Set(fight, 9, attacked != 0 ? 20.0f : 10.0f);
}

// The switch back or on that both hooks end with: the state kept or given back, the behaviour switched
// when the caller asks for it.
void EndHook(ObjRef actor, AI_Instance* self, std::int32_t state, std::int32_t keepState, std::int32_t switchBehaviour,
             AI_Function* next)
{
    // With keepState 0 whatever a branch wrote to mi_State is replaced by the value read before
    // it; a nonzero keepState lets the new state stand.
    if (keepState == 0)
    {
        Set(self, mi_State, state);
    }
    // Comparing with the behaviour on track 2 avoids restarting one that is already running.
    if (switchBehaviour != 0 && next && AI_Flow_GetTrackFunction(2) != next)
    {
        fn_Behaviour_Switch(actor, next);
    }
}
} // namespace

void fn_Action_OnEnter(ObjRef actor, std::int32_t action, std::int32_t keepState, std::int32_t switchBehaviour)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // Both values must be read before the branches: the state is what EndHook may give back, and a
    // branch that names no behaviour leaves next equal to the running one, so EndHook switches
    // nothing.
    const std::int32_t state = Get(self, mi_State);
    AI_Function* next = AI_Flow_GetTrackFunction(2);
    std::int32_t zone = 0;
    if (InRange(action, 4, 7))
    {
        EnterLeap(actor, self);
        next = FunctionIn(self, mfn_Bhv_Leap);
    }
    else if (InRange(action, 8, 19))
    {
        Set(self, mf_TurnWindow, 0.0f);
    }
    else if (action == 20)
    {
        Set(self, mi_State, 320);
        // mi_Action20State is 2 once action 20 or one of 42 to 46 is entered, 1 after action 20 is
        // left and 0 after a reset.
        Set(self, mi_Action20State, 2);
        next = FunctionIn(self, mfn_Bhv_Watch);
    }
    else if (InRange(action, 21, 30))
    {
        // The default goes in first because EnterHurt may overwrite it through the pointer, as it
        // does for 28 and 29.
        next = FunctionIn(self, mfn_Bhv_Special);
        EnterHurt(actor, self, object, action, &next);
    }
    else if (InRange(action, 35, 40))
    {
        // The answer in zone is required by the signature and not used here.
        fn_ZoneB32_Set(actor, &zone, 1);
        fn_SetSight(actor, Get(self, mo_Held), 1.0f, 1);
        fn_HeldWeapon_Release(actor);
    }
    else if (action == kIdleAction)
    {
        next = FunctionIn(self, mfn_Bhv_Watch);
    }
    else if (InRange(action, 42, 46))
    {
        fn_Dialog_RandomPlay(actor, 0);
        Set(self, mi_Action20State, 2);
        Enemies_FightManager::fn_Actor_ClearRequestCount(Keys()[kFightManager], actor, 1);
    }
    else if (action == 55)
    {
        EnterDeath(actor, self);
        next = FunctionIn(self, mfn_Bhv_Special);
    }
    else if (InRange(action, 57, 62))
    {
        EnterKill(actor, self, object, action);
        next = FunctionIn(self, mfn_Bhv_Special);
    }
    else if (action == kResetActionEntered)
    {
        Set(self, mi_State, 0);
        Set(self, mi_Action20State, 0);
        AI_Col_ChangeZoneMaskA(object, 0, 0x1);
        next = FunctionIn(self, mfn_Bhv_Watch);
    }
    EndHook(actor, self, state, keepState, switchBehaviour, next);
}

void fn_Action_OnLeave(ObjRef actor, std::int32_t action, std::int32_t keepState, std::int32_t switchBehaviour)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    // Read before the branches, so that EndHook, when asked to switch, returns to the behaviour
    // that was running if a branch has changed it.
    AI_Function* entered = AI_Flow_GetTrackFunction(2);
    if (action == 20)
    {
        AI_Col_ChangeZoneMaskA(object, 0x4, 0);
        Set(self, mi_Action20State, 1);
    }
    else if (InRange(action, 21, 30))
    {
        Set(self, mi_WaitFlags, Get(self, mi_WaitFlags) & ~kWaitAction);
        if (action == 25 || action == 26)
        {
            // Shrinks zone 2 just when it is still marked big, as something else may have reset it
            // during the action.
            if (Get(self, mb_BigZone2) != 0)
            {
                fn_Zone2_SetBig(actor, 0);
            }
            fn_SetSight(actor, Get(self, mo_Held), 1.0f, 1);
            Set(self, mb_KeepOnGrid, 1);
            // The same -25 that fn_Hurt_Recover takes as normal gravity; the two have to stay
            // equal.
            fn_Gravity_SetIfChanged(actor, 1, {0.0f, 0.0f, -25.0f});
        }
        else if (action == 29)
        {
            // Action 29 gives the held weapon up at its end, while 28 keeps it.
            fn_HeldWeapon_Release(actor);
        }
        else if (action == 30)
        {
            Set(self, mi_State, 114);
            fn_Behaviour_Switch(actor, FunctionIn(self, mfn_Bhv_Attack));
        }
        else if (action != 28)
        {
            // Reached for 21 to 24 and 27. Each timer is raised to the recovery time if its flag
            // allows and is not lowered: with a recovery of 2.0, a timer at 0.5 becomes 2.0 and
            // one at 3.0 stays.
            const float recover = Get(self, mf_HurtRecover);
            if (Get(self, mb_RaiseTimer96) != 0 && Get(self, mf_Timer96) < recover)
            {
                Set(self, mf_Timer96, recover);
            }
            if (Get(self, mb_RaiseTimer148) != 0 && Get(self, mf_Timer148) < recover)
            {
                Set(self, mf_Timer148, recover);
            }
        }
    }
    else if (InRange(action, 4, 19))
    {
        // An attack or leap ends with its hit record cleared and the geometry flags and zone bit
        // 0x1 back on, whatever the action itself did to them.
        fn_Attack_ClearHits(actor);
        fn_Body_SetUpdate(actor, 0);
        AI_Col_ChangeGeometryFlags(object, kAllGeometry, 0);
        AI_Col_ChangeZoneMaskA(object, 0x1, 0);
    }
    else if (InRange(action, 42, 46))
    {
        // The next taunt falls at a random moment within one interval: at time 100 with an
        // interval of 8, somewhere from 100 to 108.
        Set(self, mf_NextTauntTime, AI_Time_GetCurrent() + AI_Rand_Float(0.0f, Get(self, mf_TauntInterval)));
    }
    else if (InRange(action, 57, 62))
    {
        // Repeats what EnterKill did, so the body stays without collision after the kill action
        // too.
        AI_Col_ChangeZoneMaskA(object, 0, kAllBits);
        AI_Col_ChangeGeometryFlags(object, 0, kAllGeometry);
    }
    EndHook(actor, self, state, keepState, switchBehaviour, entered);
}

void fn_Behaviour_OnSwitch(ObjRef actor, AI_Function* function)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !function)
    {
        return;
    }
    // Behaviours are told apart by comparing function pointers. One that matches none of the three
    // leaves mb_Attacking as it was, so the flag outlasts a switch from attack to, say, the watch
    // behaviour.
    if (function == FunctionIn(self, mfn_Bhv_Attack))
    {
        Set(self, mb_Attacking, 1);
        Enemies::fn_Flag_Set(Get(self, mo_Spawner), 1);
        Enemies_FightManager::fn_Actor_SetModeBits(Keys()[kFightManager], Get(self, mo_Now_Me), 0x200000);
    }
    else if (function == FunctionIn(self, mfn_Bhv_Leap))
    {
        Set(self, mb_Attacking, 0);
    }
    else if (function == FunctionIn(self, mfn_Bhv_Hold))
    {
        Set(self, mb_ItemTurn, 0);
        Set(self, mf_TurnWindow, 0.0f);
    }
}

// Answers 1 when the leap behaviour runs with a target and the action asked about is outside 41 to
// 46, otherwise 0.
void fni_IsLeapWithTarget(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = !InRange(action, 41, 46) && RunsBehaviour(self, mfn_Bhv_Leap) && Get(self, mo_Target) != kNoObject ? 1 : 0;
}

// Keeps the flag and bit 0x20 of zone mask B in step, so both should be changed through here; the
// stored flag is also the answer.
void fn_ZoneB32_Set(ObjRef actor, std::int32_t* out, std::int32_t value)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mb_ZoneB32, value);
    if (value != 0)
    {
        AI_Col_ChangeZoneMaskB(frame.object(), 0x20, 0);
    }
    else
    {
        AI_Col_ChangeZoneMaskB(frame.object(), 0, 0x20);
    }
    *out = Get(self, mb_ZoneB32);
}

void fn_TurnSpeed_Set(ObjRef actor, float value)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mf_TurnSpeed, value);
}

void fn_ItemTurn_Set(ObjRef actor, std::int32_t value)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mb_ItemTurn, value);
}

void fn_TurnWindow_Set(ObjRef actor, float value)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mf_TurnWindow, value);
}

// fn_Hurt_Recover and the end of actions 25 and 26 turn this on again, so the setting may not last
// through a hurt.
void fn_KeepOnGrid_Off(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mb_KeepOnGrid, 0);
}

void fn_KeepOnGrid_On(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mb_KeepOnGrid, 1);
}

void fni_GetIdleAction(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = kIdleAction;
}

void fn_ZoneA_Change(ObjRef actor, std::int32_t set, std::int32_t clear)
{
    Procedure frame(actor, kModel);
    AI_Col_ChangeZoneMaskA(frame.object(), set, clear);
}

} // namespace scripts::Silhouette
