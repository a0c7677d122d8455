// The crow's start, its message handler with the manager's commands, and the orders that change its mode:
// perch, take-off, flock flight, attack, fall and death.
#include "scripts/enemies/coordination/crow.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/coordination/crow_shared.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Crow
{
namespace
{
// Starts a crow, turns its messages into orders and moves it between perch, flight, attack, fall
// and death. A manager's command runs from bhv_Messages through Handle and fn_Msg_Command to Perch
// or fn_TakeOff. Orders keep mode and sub-state in the crow's variables and switch track 2 to the
// matching behaviour, so these have to change together. fn_TakeOff reads the mode and sub-state
// its caller has just written, which makes the order of those writes matter. The behaviours wait
// for the current action to end before they choose the next step.
constexpr std::int32_t kPerched = 1;
constexpr std::int32_t kFlying = 2;
constexpr std::int32_t kAttacking = 3;
constexpr std::int32_t kActionIdle = 2;
constexpr std::int32_t kActionPeck = 4;
constexpr std::int32_t kOrdersActionFly = 7;
constexpr std::int32_t kActionRecover = 23;
constexpr std::int32_t kStrikeZoneBit = 0x20;
constexpr float kOrdersStrikeCooldown = 1.5f;
constexpr float kRandomRadiusSpread = 0.785398f;

// Takes a key index and looks the function up at each switch, so the refreshed cache supplies it
// and no caller holds on to an old one.
void RunOnBehaviourTrack(KeyIndex behaviour)
{
    AI_Flow_SwitchTrack(2, Keys().Function(behaviour));
}

std::int32_t PerchLoops()
{
    return AI_Rand_Int(5, 19);
}

// Starts the idle action along with the behaviour because bhv_Perch does nothing until the current
// action has ended. The loop limit is drawn here for the first round.
void Perch(OBJ_GameObject* crow, AI_Instance* self, const AI_Message& m)
{
    Set(self, mi_LaunchPattern, AI_TruncToInt32(m.f2));
    Set(self, mi_SpawnMode, m.i2);
    Set(self, mi_Mode, kPerched);
    Set(self, mi_SubState, 101);
    Set(self, mi_PerchLoops, PerchLoops());
    AI_Act_SetAction(crow, kActionIdle);
    RunOnBehaviourTrack(kPerchFn);
}

// Codes 1 and 3: a crow still perched (or not yet told) takes off, the attacker first.
void TakeOffFromPerch(ObjRef crow, AI_Instance* self, const AI_Message& m, std::int32_t attacker)
{
    // Stored before the mode test, so a crow already in flight still takes the new role although
    // it does not take off again.
    Set(self, mi_Attacker, attacker);
    const std::int32_t mode = Get(self, mi_Mode);
    if (mode != 0 && mode != kPerched)
    {
        return;
    }
    Set(self, mi_Mode, kFlying);
    // fn_TakeOff accepts a flying crow only with sub-state 203, 205 or 305, so mode and sub-state
    // must be written before the call.
    Set(self, mi_SubState, 203);
    Set(self, mi_LaunchPattern, AI_TruncToInt32(m.f2));
    fn_TakeOff(crow);
}

void Handle(ObjRef crow, AI_Instance* self, const AI_Message& m)
{
    if (m.id == 1)
    {
        std::int32_t taken = 0;
        fn_Msg_Hit(crow, &taken, m);
    }
    else if (m.id == 2 && m.i1 == 550)
    {
        fn_Msg_Command(crow, m);
    }
    else if (m.id == 2 && m.i1 == 213)
    {
        Set(self, mi_StrikeAllowed, 1);
    }
    else if (m.id == 7 && (m.i1 == 3 || m.i1 == 8 || m.i1 == 9 || m.i1 == 10))
    {
        fn_Msg_Cinematic(crow, m);
    }
    else if (m.id == 8 && m.i1 == 101 && m.i2 != 0)
    {
        // A crow already falling or dead ignores the message, which keeps its fall from starting
        // again.
        const std::int32_t mode = Get(self, mi_Mode);
        if (mode != kFalling && mode != kDead)
        {
            Set(self, mi_Life, 0);
            RunOnBehaviourTrack(kFallFn);
        }
    }
}
} // namespace

int bhv_Init()
{
    constexpr std::int32_t kStateByte = 48;
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef crow = RefOf(object);
    AI_Inst_SetStateByte(object, kStateByte);
    AI_Msg_EnableReceive(object);
    AI_Col_ChangeZoneMaskB(object, 0, kStrikeZoneBit);
    Set(self, mo_Self, crow);
    fn_StorePose(crow);
    fn_SetTarget(crow, kNoObject);
    Set(self, mo_Body, RefOf(AI_Ani_GetChannelObject(object, 3)));
    Set(self, mo_Channel30, RefOf(AI_Ani_GetChannelObject(object, 30)));
    // Gives each crow its own radius between about 2.21 and 3.79, that is 3 plus or minus
    // 0.785398.
    Set(self, mf_RandomRadius, 3.0f + AI_Rand_Float(-kRandomRadiusSpread, kRandomRadiusSpread));
    // The crow stays inactive until a behaviour calls CheckActive, as bhv_Perch does on each step.
    fn_SetLifeState(crow, kInactive);
    if (OBJ_GameObject* body = ObjectOf(Get(self, mo_Body)))
    {
        AI_Vis_MakeUnique(body);
        fn_BodyFx_Entry4(RefOf(body));
    }
    return kGoOn;
}

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef crow = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject, [&](const AI_Message& m) { Handle(crow, self, m); });
    return kGoOn;
}

void fn_Msg_Command(ObjRef crow, const AI_Message& m)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t code = AI_TruncToInt32(m.f1);
    // The code arrives as a float and must be a whole number: 4.0 becomes 4 and passes, 4.5 also
    // becomes 4 but differs from the original and is dropped.
    if (static_cast<float>(code) != m.f1)
    {
        return;
    }
    switch (code)
    {
    case 1:
        TakeOffFromPerch(crow, self, m, 1);
        break;
    // Unlike codes 1 and 3 this one does not look at the current mode, so it also sends an
    // attacking crow back into flight.
    case 2:
        Set(self, mi_LaunchPattern, AI_TruncToInt32(m.f2));
        Set(self, mi_SpawnMode, m.i2);
        Set(self, mi_Attacker, 0);
        Set(self, mi_Mode, kFlying);
        Set(self, mi_SubState, 205);
        fn_TakeOff(crow);
        break;
    case 3:
        TakeOffFromPerch(crow, self, m, 0);
        break;
    case 4:
        Perch(frame.object(), self, m);
        break;
    // Leaves the attacker mark, launch pattern and spawn mode as they were; only destination, mode
    // and sub-state change.
    case 5:
        fn_SetDestination(crow, m.vec1);
        Set(self, mi_Mode, kFlying);
        Set(self, mi_SubState, 305);
        fn_TakeOff(crow);
        break;
    default:
        break;
    }
}

// Lets through a perched crow, which becomes flying here, or one whose caller has already set
// flying with sub-state 203, 205 or 305. Any other crow keeps its action and behaviour, yet the
// zone mask and body effect calls above the test have run for it too.
void fn_TakeOff(ObjRef crow)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Passes the strike bit in the opposite place to bhv_Init and fn_Attack, which undoes their
    // change.
    AI_Col_ChangeZoneMaskB(frame.object(), kStrikeZoneBit, 0);
    fn_BodyFx_Entry5(Get(self, mo_Body));
    const std::int32_t mode = Get(self, mi_Mode);
    const std::int32_t sub = Get(self, mi_SubState);
    if (mode == kPerched)
    {
        Set(self, mi_Mode, kFlying);
    }
    else if (mode != kFlying || (sub != 203 && sub != 205 && sub != 305))
    {
        return;
    }
    AI_Act_SetAction(frame.object(), kOrdersActionFly);
    RunOnBehaviourTrack(kFlyFn);
}

// Has no test of the current mode, so callers must leave out crows that should not be pulled into
// flock flight.
void fn_FlockFlight(ObjRef crow)
{
    Procedure frame(crow, kModel);
    if (!frame.instance())
    {
        return;
    }
    Set(frame.instance(), mi_Mode, kFlying);
    Set(frame.instance(), mi_SubState, 204);
    RunOnBehaviourTrack(kFlockFlightFn);
}

void fn_Attack(ObjRef crow)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_Attacker, 1);
    // The approach starts with a full 1.5 cooldown, the same value bhv_HitRecover sets after a
    // hit.
    Set(self, mf_StrikeCooldown, kOrdersStrikeCooldown);
    AI_Col_ChangeZoneMaskB(frame.object(), 0, kStrikeZoneBit);
    Set(self, mi_Mode, kAttacking);
    Set(self, mi_SubState, 301);
    RunOnBehaviourTrack(kApproachFn);
}

void fn_Die(ObjRef crow)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_Mode, kDead);
    Set(self, mi_SubState, 600);
    // Leader and attacker marks go with the crow's life, so a dead crow no longer counts as either
    // in its own variables.
    Set(self, mi_IsLeader, 0);
    Set(self, mi_Attacker, 0);
    Set(self, mi_StrikeLanded, 0);
    Set(self, mi_Life, 0);
    Set(self, mf_DeathTime, AI_Time_GetCurrent());
    AI_Obj_SetUpdateDisabled(frame.object(), 1);
    fn_SetLifeState(crow, kLifeDead);
    RunOnBehaviourTrack(kDeadFn);
}

// Counts finished actions. With a limit of 5 the first five ends replay the idle and the sixth
// starts a peck and zeroes the count. The end of the peck counts as 1, clears the mark, draws a
// new limit and returns to the idle.
int bhv_Perch()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    CheckActive(RefOf(object));
    if (AI_Act_IsActionEnded(object) == 0)
    {
        return kGoOn;
    }
    const std::int32_t loops = Get(self, mi_PerchLoopCount) + 1;
    Set(self, mi_PerchLoopCount, loops);
    if (loops > Get(self, mi_PerchLoops) && Get(self, mi_PeckMark) == 0)
    {
        Set(self, mi_PeckMark, 1);
        Set(self, mi_PerchLoopCount, 0);
        AI_Act_SetAction(object, kActionPeck);
        return kGoOn;
    }
    if (Get(self, mi_PeckMark) != 0)
    {
        Set(self, mi_PeckMark, 0);
        Set(self, mi_PerchLoops, PerchLoops());
    }
    AI_Act_SetAction(object, kActionIdle);
    return kGoOn;
}

int bhv_Fall()
{
    AI_Instance* self = AI_CurInstance;
    // Cleared on each step, since a take-off command received during the fall sets the mark before
    // it tests the mode.
    Set(self, mi_Attacker, 0);
    if (AI_Act_IsActionEnded(AI_CurObject) != 0)
    {
        fn_Die(RefOf(AI_CurObject));
    }
    return kGoOn;
}

int bhv_HitRecover()
{
    if (AI_Act_IsActionEnded(AI_CurObject) == 0)
    {
        return kGoOn;
    }
    // The cooldown restarts before the crow returns to the strike flight, so time spent recovering
    // does not count towards it.
    Set(AI_CurInstance, mf_StrikeCooldown, kOrdersStrikeCooldown);
    AI_Act_SetAction(AI_CurObject, kActionRecover);
    RunOnBehaviourTrack(kStrikeFlightFn);
    return kGoOn;
}

// Changes only an inactive crow. A dead one is reported but not stopped, and any other state is
// left alone.
void CheckActive(ObjRef crow)
{
    Procedure frame(crow, kModel);
    const std::int32_t state = Get(frame.instance(), mi_LifeState);
    if (state == kInactive)
    {
        fn_SetLifeState(crow, kActive);
    }
    else if (state == kLifeDead)
    {
        Diag_Hook("Crow:: a dead crow flies");
    }
}

} // namespace scripts::Crow
