// The player's state bookkeeping: the sub-state step and the weapon clean-up when step 1000 is left,
// the rewind recording switch, the behaviour lock's release, stamps and the effect ramp.
#include "engine/ai/aiscript.h"
#include "engine/gfx/effectscript.h"
#include "platform/addr32.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{

// Keeps the player's state variables together with the side effects their changes need. A change
// of sub-state goes through fn_SetPlayerState, which on leaving substate::WeaponMove calls this
// procedure: active weapons and their trails are switched off, and the weapon state is marked off
// in either case. fn_GotoBehaviour takes the same path and so gets the same clean-up.
void fn_WeaponOffOnLeave(ObjRef actor)
{
    Procedure frame(actor, kModel);
    if (Get(frame.instance(), mi_WeaponState) == kWeaponsActive)
    {
        fn_SetWeaponActivation(actor, -1, 0, 1);
        fn_SetObjectTrailActivation(actor, -1, 0);
    }
    Set(frame.instance(), mi_WeaponState, kWeaponsOff);
}

void fn_SetPlayerState(ObjRef actor, std::int32_t state)
{
    Procedure frame(actor, kModel);
    // Tests the old sub-state, so it has to come before the new one is stored. Setting WeaponMove
    // again while in it also switches the weapons off.
    if (Get(frame.instance(), mi_SubState) == substate::WeaponMove)
    {
        fn_WeaponOffOnLeave(actor);
    }
    Set(frame.instance(), mi_SubState, state);
}

namespace
{
void SetRewindRecording(ObjRef actor, std::int32_t allowed, std::int32_t defer)
{
    Procedure frame(actor, kModel);
    // Despite its name, the variable holds 1 while recording is allowed. With defer set, only the
    // variable changes and the recording is not updated here.
    Set(frame.instance(), mb_RewindEnded, allowed);
    if (defer == 0)
    {
        fn_UpdateRewindRecording(actor);
    }
}
} // namespace

void fn_AllowRewindRecording(ObjRef actor, std::int32_t defer)
{
    SetRewindRecording(actor, 1, defer);
}

void fn_ForbidRewindRecording(ObjRef actor, std::int32_t defer)
{
    SetRewindRecording(actor, 0, defer);
}

void fn_UpdateBehaviourLock(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (instance && Get(instance, mb_BehaviourLock) != 0 &&
        ADDR32_FromPtr(instance->tracks[kBehaviourTrack].function) == Get(instance, mp_LockedBehaviour))
    {
        Set(instance, mb_BehaviourLock, 0);
    }
}

void fn_StampActionTime(ObjRef actor)
{
    Procedure frame(actor, kModel);
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(frame.instance(), mf_ArmedMoveStart, now);
}

void fn_SetGrabPoint(ObjRef actor, const MATH_Vector& point)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mv_AnchorPoint, point);
}

void fn_GotoBehaviour(ObjRef actor, AI_Function* behaviour, std::int32_t action, std::int32_t state,
                      std::int32_t subState)
{
    Procedure frame(actor, kModel);
    fn_SetAction(actor, action);
    fn_SetState(actor, state);
    fn_SetPlayerState(actor, subState);
    // The track is switched last, when action, state and sub-state are already those of the new
    // behaviour.
    fn_SwitchCurrentTrack(actor, behaviour);
}

void fn_StartFxRamp(ObjRef actor, float duration, std::int32_t isShort)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // Written as a negation so that a NaN also ends here, along with zero and negative durations;
    // the ramp's own variables stay untouched.
    if (!(duration > 0.0f))
    {
        Set(instance, mf_FightZoneTime, 0.0f);
        return;
    }
    if (duration <= 0.05f)
    {
        Set(instance, mf_FxRampHold, 0.0f);
        // Short ramps start between 0.5 and 1: a duration of 0.025 gives 0.75, and 0.05 gives 1,
        // which meets the value used for longer ones.
        Set(instance, mf_GroundProbeTime, duration / 0.05f * 0.5f + 0.5f);
    }
    else
    {
        Set(instance, mf_GroundProbeTime, 1.0f);
        Set(instance, mf_FxRampHold, 0.05f);
    }
    GFX_SetGlobalSwitch(29, 1);
    Set(instance, mf_FxRampTime, 0.0f);
    Set(instance, mf_FxRampFade, isShort != 0 ? 0.1f : 0.4f);
    Set(instance, mb_FxRampShort, isShort);
}

} // namespace scripts::Talvan
