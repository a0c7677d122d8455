// The Disciple's action changes: the exit handler, the transition with its history, the entry handler;
// and the behaviour switch with what entering a behaviour tells the fight manager.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_actionmodes.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/procedure.h"

namespace scripts::Disciple
{
namespace
{
// Each mode is one distinct bit (21, 20 and 19 in this order), and a behaviour entry passes
// exactly one of them to the fight manager.
constexpr std::int32_t kModeBitsCombat = 0x200000;
constexpr std::int32_t kModeBitsPursuit = 0x100000;
constexpr std::int32_t kModeBitsIdle = 0x80000;
constexpr common::TransitionRules kTransition{};
} // namespace

// Runs exit, transition and entry in that order. Without an instance, none of the three steps
// runs.
void fn_Action_Set(ObjRef me, std::int32_t action, std::int32_t transition, std::int32_t applyState,
                   std::int32_t applyBehaviour)
{
    Procedure frame(me, kModel);
    if (!frame.instance())
    {
        return;
    }
    // The current action is read before the transition, so the exit handler receives the action
    // being left rather than the new one.
    fn_Action_OnExit(me, AI_Act_GetAction(frame.object()), applyState, applyBehaviour);
    fn_Action_Transition(me, action, transition);
    // The transition above gets the action with kRestart still in it, while the entry handler gets
    // it with those bits cleared, so it can compare against plain action values.
    fn_Action_OnEnter(me, action & ~kRestart, applyState, applyBehaviour);
}

void fn_Action_Transition(ObjRef me, std::int32_t action, std::int32_t transition)
{
    Procedure frame(me, kModel);
    if (!frame.instance())
    {
        return;
    }
    // The shared transition does the work under this file's rules and takes fn_Action_Remember as
    // the callback for recording history.
    common::fn_Action_Transition(me, frame.object(), action, transition, kTransition, fn_Action_Remember);
}

void fn_Action_Remember(ObjRef me, std::int32_t action, std::int32_t force)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // The shared helper works on a plain array, so the history is copied out of the instance first
    // and written back only if the helper returns nonzero.
    std::int32_t history[kHistoryEntries] = {};
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kHistoryEntries); ++i)
    {
        history[i] = GetAt(self, mi_ActionHistory, i);
    }
    if (common::fn_Action_Remember(history, action, force))
    {
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(kHistoryEntries); ++i)
        {
            SetAt(self, mi_ActionHistory, i, history[i]);
        }
    }
}

void fn_Behavior_Switch(ObjRef me, AI_Function* behaviour)
{
    // Registering fn_Behavior_Enter here ties the fight manager updates below to the shared
    // switch.
    common::Behaviour_Switch({.model = ModelKey{kModelKey}, .previous = af_Bhv_Previous, .onEnter = fn_Behavior_Enter},
                             me, behaviour);
}

void fn_Behavior_Enter(ObjRef me, AI_Function* behaviour)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !behaviour)
    {
        return;
    }
    const ObjRef fight = Keys()[kFightManager];
    const ObjRef self_ = Get(self, o_Me);
    // Behaviours are matched against the functions resolved through this instance. One that
    // matches no branch changes nothing here.
    if (behaviour == FunctionIn(self, af_Bhv_Combat))
    {
        Enemies::fn_Flag_Set(Get(self, o_Spawner), 1);
        Enemies_FightManager::fn_Actor_SetModeBits(fight, self_, kModeBitsCombat);
    }
    else if (behaviour == FunctionIn(self, af_Bhv_Pursuit))
    {
        // Pursuit with no target is reported as idle: if o_Target is kNoObject, 0x80000 is sent
        // instead of 0x100000.
        Enemies_FightManager::fn_Actor_SetModeBits(fight, self_,
                                                   Get(self, o_Target) != kNoObject ? kModeBitsPursuit : kModeBitsIdle);
    }
    else if (behaviour == FunctionIn(self, af_Bhv_Idle))
    {
        Enemies_FightManager::fn_Actor_SetModeBits(fight, self_, kModeBitsIdle);
    }
    else if (behaviour == FunctionIn(self, af_Bhv_Blocking))
    {
        // Blocking sends no mode bits from here; it only resets the sight lock and the pause
        // timer.
        fn_SightLock_Set(me, 0);
        Set(self, f_PauseTimer, 0.0f);
    }
}

} // namespace scripts::Disciple
