// The pad's time input, read every frame: a hold of button 4 asks for the rewind, a tap starts or cuts
// short slow motion; with button 5 held in the fight, a press and release of button 4 starts or ends the
// time power and a hold starts the Ashwave. Slow motion's ramp also runs here, only while the player has
// gravity (hanging, it stands still).
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_timeshared.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// Turns presses of button 4, alone or with button 5, into calls to the time powers. The two
// handlers split the work by state and by button 5, and share mb_Button4Used, which marks a press
// as already acted on so that its later frames or its release do not trigger something else.
// Besides reading the pad, they advance the running powers each time they are called, and both do
// nothing outside a playable world.
constexpr std::int32_t kTimeButton = 4;
constexpr std::int32_t kGuardButton = 5;
constexpr float kTimeinputHold = 0.3f;
constexpr float kLeastRewind = 0.01f;
constexpr float kGravity = -25.0f;
constexpr float kSlowGravityFactor = 6.0f;
constexpr std::int32_t kFightState = 10;
constexpr std::int32_t kTrapState = 21;

bool Playable()
{
    static KeyCache<1> cinematic({{type::Object, Global::kObjectKey}});
    cinematic.Refresh();
    std::int32_t allowed = 0;
    Global::fnb_IsPlayableWorld(cinematic[0], &allowed);
    return allowed == 1;
}

struct Pad
{
    ObjRef actor;
    std::int32_t pad;
    bool Down(std::int32_t button) const
    {
        std::int32_t out = 0;
        fn_IsButtonDown(actor, &out, pad, button);
        return out != 0;
    }
    bool JustPressed(std::int32_t button) const
    {
        std::int32_t out = 0;
        fn_IsButtonJustPressed(actor, &out, pad, button);
        return out != 0;
    }
    bool JustReleased(std::int32_t button) const
    {
        std::int32_t out = 0;
        fn_IsButtonJustReleased(actor, &out, pad, button);
        return out != 0;
    }
    bool PressedWithin(std::int32_t button, float window) const
    {
        std::int32_t out = 0;
        fn_WasButtonPressedWithin(actor, &out, pad, button, window);
        return out != 0;
    }
};

bool RealTimeElapsed(ObjRef actor, float start, float duration)
{
    std::int32_t out = 0;
    fn_IsRealTimeElapsed(actor, &out, start, duration);
    return out != 0;
}

void Gravity(ObjRef actor, OBJ_GameObject* player, const AI_Instance* instance)
{
    MATH_Vector gravity{};
    AI_Dyn_GetGravity(player, &gravity);
    // Exactly zero gravity means the player hangs; writing either value below would make him fall.
    if (gravity.x == 0.0f && gravity.y == 0.0f && gravity.z == 0.0f)
    {
        return;
    }
    // Gravity is written anew on each call, so nothing has to restore it when slow motion ends:
    // mode 0 brings back -25, a running mode gives -25 * 6 = -150.
    if (Get(instance, mi_SlowMotionMode) == 0)
    {
        const MATH_Vector normal{0.0f, 0.0f, kGravity};
        AI_Dyn_SetGravity(player, &normal);
        return;
    }
    const MATH_Vector slowed{0.0f, 0.0f, kGravity * kSlowGravityFactor};
    AI_Dyn_SetGravity(player, &slowed);
    fn_UpdateSlowMotion(actor);
}

// A tap of button 4: the time power stops, or slow motion starts (the ownership granted and a unit
// spent) or, running in the pad's mode, goes straight to its recovery.
void Tap(ObjRef actor, AI_Instance* instance)
{
    // Comes before the upgrade test, so a running time power can be stopped even without the slow
    // motion upgrade.
    if (TimePowerOn(actor))
    {
        fn_StopTimePower(actor, 1);
        return;
    }
    std::int32_t allowed = 0;
    fn_HasSlowDown(actor, &allowed);
    if (!allowed)
    {
        return;
    }
    if (SlowMotionOn(actor) && Get(instance, mi_SlowMotionMode) == 1)
    {
        // No stop call here: with the elapsed time equal to the duration, the slowing counts as
        // used up and the per-frame update does the rest.
        Set(instance, mf_SlowMotionElapsed, Get(instance, mf_SlowMotionDuration));
        return;
    }
    // Checked before the ownership is asked for, so an empty gauge never takes it; the unit is
    // spent only once it is granted.
    if (Get(instance, mi_Power) <= 0)
    {
        fn_ShowSlowMotionRefused(actor);
        return;
    }
    std::int32_t granted = 0;
    Combat_Manager::fni_SlowMotion_Toggle(CombatManager(), &granted, actor, 1);
    if (!granted)
    {
        fn_ShowSlowMotionRefused(actor);
        return;
    }
    fn_SpendPower(actor, 1, 9);
    fn_StartSlowMotion(actor, 1);
}
} // namespace

void fn_HandleTimeInput(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance || !Playable())
    {
        return;
    }
    // Runs before the input checks, so slow motion keeps ramping while button 4 is ignored.
    Gravity(actor, frame.object(), instance);
    // With 0.01 or less to rewind, taps are ignored as well as holds.
    if (AI_Vcr_IsRewinding() || !(AI_Vcr_GetRewindFraction() > kLeastRewind))
    {
        return;
    }
    const Pad pad{actor, Get(instance, mi_PadIndex)};
    const std::int32_t state = Get(instance, mi_State);
    // Button 5 held in state 10 leaves button 4 to fn_HandleTimePowerInput.
    if ((pad.Down(kGuardButton) && state == kFightState) || state == 1 || state == 30 || Get(instance, mb_Button4Used))
    {
        return;
    }
    if (pad.Down(kTimeButton) &&
        RealTimeElapsed(actor, GetAt(instance, maf_ButtonPressTime, kTimeButton), kTimeinputHold))
    {
        if (TimePowerOn(actor))
        {
            fn_StopTimePower(actor, 1);
        }
        // Set before the attempt, so a refused rewind is not tried again on each frame of the
        // hold, and the release is not taken for a tap.
        Set(instance, mb_Button4Used, 1);
        std::int32_t started = 0;
        fn_TryStartRewind(actor, &started);
    }
    // The flag is read again because the hold above may just have set it. State 21 is tested only
    // here, so it still allows the rewind but no tap.
    if (Get(instance, mb_Button4Used) || state == kTrapState)
    {
        return;
    }
    // A press at 10.0 released at 10.2 is a tap; still down at 10.3, it has become a hold.
    if (pad.JustReleased(kTimeButton) && pad.PressedWithin(kTimeButton, kTimeinputHold))
    {
        Tap(actor, instance);
    }
}

void fn_HandleTimePowerInput(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance || !Playable() || Get(instance, mi_State) == kTrapState || AI_Vcr_IsRewinding())
    {
        return;
    }
    // Comes before the button tests, so the power goes on ramping after button 5 is released or
    // the fight state is left.
    if (Get(instance, mb_TimePowerOn))
    {
        fn_FadeBlur(actor);
        fn_UpdateTimePower(actor);
    }
    const Pad pad{actor, Get(instance, mi_PadIndex)};
    if (Get(instance, mi_State) != kFightState || !pad.Down(kGuardButton))
    {
        return;
    }
    if (pad.JustPressed(kTimeButton) && !Get(instance, mb_Button4Used))
    {
        // Claims the press, so fn_HandleTimeInput will not also read it as a rewind or a tap.
        Set(instance, mb_Button4Used, 1);
        float now = 0.0f;
        fn_GetRealTime(actor, &now);
        Set(instance, mf_TimePowerPressTime, now);
        return;
    }
    const float pressed = Get(instance, mf_TimePowerPressTime);
    if (!pad.Down(kTimeButton))
    {
        if (!(pressed > 0.0f))
        {
            return;
        }
        // A press time of 0 means no press is waiting. Clearing it before the checks makes one
        // release act once, whatever they decide.
        Set(instance, mf_TimePowerPressTime, 0.0f);
        std::int32_t allowed = 0;
        fn_HasFastForward(actor, &allowed);
        if (!allowed)
        {
            return;
        }
        if (TimePowerOn(actor))
        {
            fn_EndTimePower(actor, 0);
        }
        else if (Get(instance, mi_Power) > 1)
        {
            fn_SpendPower(actor, 2, 10);
            fn_StartTimePower(actor);
        }
        else
        {
            fn_ShowTimePowerRefused(actor);
        }
        return;
    }
    std::int32_t grade = 0;
    fn_GetShockWaveLevel(actor, &grade);
    // At grade 0 the hold does nothing and keeps its press time, so the release still switches the
    // time power. Otherwise the time is cleared after 0.3 s and the release finds nothing to do.
    if (pressed > 0.0f && grade != 0 && RealTimeElapsed(actor, pressed, kTimeinputHold))
    {
        Set(instance, mb_Button4Used, 1);
        Set(instance, mf_TimePowerPressTime, 0.0f);
        // The gauge is only tested here, not charged.
        if (Get(instance, mi_Power) != 0)
        {
            fn_StartAshwave(actor);
        }
        else
        {
            fn_ShowTimePowerRefused(actor);
        }
    }
}

} // namespace scripts::Talvan
