// The time power: started from the fight's state 10, it slows the world harder than slow motion while the
// player's action says so (item bit 0x4000), recovers, and ends by itself once scale and factor are exactly
// 1 again; with the Ashwave's start, the two event stops, the reset to idle and the refusal effects.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/gfx/effectscript.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_timeshared.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
// Runs the time power from start to end and switches over to the Ashwave. Starting sets up
// display, sound, effects and action, then hands over to a behaviour; the update moves world scale
// and player factor each frame and, once both are back at 1, ends the power through
// fn_EndTimePower, which relies on fn_StopTimePower for the clean-up. The values live in the
// player's instance and are mirrored in the engine's time scale and the player's time factor, so
// the two must be reset together.
constexpr std::uint32_t kTimepowerStartSound = 0xF0400003;
constexpr std::uint32_t kStopSound = 0xF0400005;
constexpr std::int32_t kTimepowerSoundGroup = 2;
constexpr std::int32_t kTimePowerPower = 2;
constexpr std::int32_t kTimepowerSlowMotionPower = 1;
constexpr std::int32_t kTimepowerRefused = 5;
constexpr std::int32_t kTimePowerDisplay = 3;
constexpr std::int32_t kStep = 1050;
constexpr std::int32_t kTimepowerStartAction = 649;
constexpr std::int32_t kRecoverAction = 650;
constexpr std::int32_t kSlowingItem = 0x4000;
constexpr std::int32_t kPostPass = 4;
constexpr std::int32_t kGeneratorOff = 0x40000;
constexpr std::uint32_t kTimePowerKey = 0x33000F7E;
constexpr std::uint32_t kAshwaveKey = 0x3D000440;
constexpr std::uint32_t kTimepowerGeneratorKey = 0x2E005825;

// The order must match the key list in TimepowerKeys, since these names index it.
enum TimepowerKey
{
    kTimePowerBehaviour,
    kAshwaveBehaviour,
    kTimepowerGenerator,
    kTimepowerStartSoundEvent,
    kTimepowerStopSoundEvent,
    kTimepowerKeyCount
};

KeyCache<kTimepowerKeyCount>& TimepowerKeys()
{
    static KeyCache<kTimepowerKeyCount> cache({{type::Function, kTimePowerKey},
                                               {type::Function, kAshwaveKey},
                                               {type::Object, kTimepowerGeneratorKey},
                                               {type::SoundEvent, kTimepowerStartSound},
                                               {type::SoundEvent, kStopSound}});
    cache.Refresh();
    return cache;
}

void SetSpecialMode(std::int32_t on)
{
    Combat_Manager::fn_MainActorSpecialMode_Set(CombatManager(), on);
}

// Both powers stopped for an event or a hurt, the powers' particles first switched off.
void StopBoth(ObjRef actor, bool deleteEffects)
{
    // Done whether or not a power is running; the two stops below depend on their own tests.
    AI_PartGen_ChangeFlags(ObjectOf(TimepowerKeys()[kTimepowerGenerator]), kGeneratorOff, 0);
    if (SlowMotionOn(actor))
    {
        fn_StopSlowMotion(actor, 0, deleteEffects ? 1 : 0);
    }
    if (TimePowerOn(actor))
    {
        fn_StopTimePower(actor, deleteEffects ? 1 : 0);
    }
}
} // namespace

void fn_StartTimePower(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    // Slow motion drives the same world scale and player factor, so it has to be off before this
    // power takes them over.
    if (SlowMotionOn(actor))
    {
        fn_StopSlowMotion(actor, 0, 1);
    }
    ShowTimeDisplay(kTimePowerDisplay);
    AI_Snd_PlayEvent(frame.object(), kTimepowerSoundGroup, TimepowerKeys()[kTimepowerStartSoundEvent]);
    SetSpecialMode(1);
    Set(instance, mi_State, state::TimePower);
    fn_SetPlayerState(actor, kStep);
    TimeFeedback(0.8f, 180.0f, 120.0f);
    // The old effect is ended before its field is overwritten, or nothing would be left to end it
    // by.
    EndPowerEffect(frame.object(), instance, mi_TimePowerEffect, true);
    Set(instance, mi_TimePowerEffect, NewPowerEffect(frame.object(), 1, kTimePowerPower));
    fn_Weapon_ActiveGlowOnTrail(actor, 1, 3, 2);
    GFX_SetPostEffect(kPostPass, 1, 0, 0.0f);
    fn_SetAction(actor, kTimepowerStartAction);
    // Left to the end, so that state, effects and action are set when the behaviour is asked for.
    fn_SwitchBehaviour(actor, TimepowerKeys().Function(kTimePowerBehaviour));
}

void fn_UpdateTimePower(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    const float f = AI_Time_GetFrameTime();
    const float inv = InverseScale();
    const float rate = Get(instance, mf_TimePowerScaleRate);
    const float least = LeastScale(Get(instance, mf_TimePowerMinScale));
    // The smaller the least scale, the higher the player's factor may rise: a limit of 0.5 over a
    // least scale of 0.1 gives a cap of 5. The least scale is a divisor and must not be 0.
    const float cap = Get(instance, mf_TimePowerFactorLimit) / least;
    // Ending and slowing are separate. Before the duration is up, an action without the item bit
    // lets the world recover, yet ending stays false, so the power is not stopped and can slow
    // again.
    bool ending = true;
    bool slowing = false;
    if (Get(instance, mb_TimePowerOn) && Get(instance, mf_TimePowerElapsed) < Get(instance, mf_TimePowerDuration))
    {
        ending = false;
        slowing = AI_Act_TestNextItemBits(frame.object(), kSlowingItem) != 0;
    }
    const float factorRate = Get(instance, slowing ? mf_TimePowerFactorRateUp : mf_TimePowerFactorRateDown);
    // The ramp gets the frame time multiplied by the inverse scale, while the elapsed time below
    // grows by the bare frame time. With f 0.01 and inv 4, the ramp moves on by 0.04 and the
    // duration by 0.01.
    Ramp ramp = RampFrame({Get(instance, mf_TimePowerTimeScale), Get(instance, mf_TimePowerPlayerFactor)}, slowing,
                          f * inv, rate, factorRate, least, cap);
    Set(instance, mf_TimePowerElapsed, Get(instance, mf_TimePowerElapsed) + f);
    // Pins the factor to exactly 1 at the bottom, which the equality test below needs: a factor of
    // 0.97 would otherwise never match. The cap is applied second, so it wins if it is below 1.
    ramp.factor = ramp.factor <= 1.0f ? 1.0f : ramp.factor;
    ramp.factor = ramp.factor > cap ? cap : ramp.factor;
    ramp = ApplyRamp(actor, instance, mf_TimePowerTimeScale, mf_TimePowerPlayerFactor, ramp);
    // Uses the ramp returned by ApplyRamp, not the one passed in. Without the ending test, the
    // power could stop on a frame where both values are still 1 before slowing.
    if (ending && ramp.scale == 1.0f && ramp.factor == 1.0f)
    {
        fn_EndTimePower(actor, 0);
    }
}

void fn_StopTimePower(ObjRef actor, std::int32_t deleteEffect)
{
    // Lets callers stop without asking first; a second call would otherwise play the stop sound
    // and clear the special mode again.
    if (!TimePowerOn(actor))
    {
        return;
    }
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    SetSpecialMode(0);
    ShowTimeDisplay(0);
    EndPowerEffect(frame.object(), instance, mi_TimePowerEffect, deleteEffect != 0);
    fn_ResetBlur(actor);
    // The fields and the two engine values below go back to 1 together; a field left behind would
    // feed an old scale into the next ramp.
    Set(instance, mb_TimePowerOn, 0);
    Set(instance, mf_TimePowerPlayerFactor, 1.0f);
    Set(instance, mf_TimePowerTimeScale, 1.0f);
    Set(instance, mf_TimePowerElapsed, 0.0f);
    AI_Obj_SetTimeFactor(frame.object(), 1.0f);
    AI_Time_SetTimeScale(1.0f);
    fn_Weapon_ActiveGlowOnTrail(actor, 0, 3, 2);
    GFX_SetPostEffect(kPostPass, 0, 0, 0.0f);
    AI_Snd_PlayEvent(frame.object(), kTimepowerSoundGroup, TimepowerKeys()[kTimepowerStopSoundEvent]);
}

void fn_EndTimePower(ObjRef actor, std::int32_t recover)
{
    // Needed besides the same test in fn_StopTimePower: without it, recover would force the
    // recovery action although no power was running.
    if (!TimePowerOn(actor))
    {
        return;
    }
    fn_StopTimePower(actor, 0);
    Procedure frame(actor, kModel);
    Set(frame.instance(), mf_BlurIntensity, 0.0f);
    if (recover)
    {
        fn_EnterFightByAction(actor, kRecoverAction);
    }
}

void fn_StartAshwave(ObjRef actor)
{
    // The hold can come while the time power runs, so scale and factor return to 1 before the
    // behaviour changes; with no power on, this does nothing.
    fn_StopTimePower(actor, 0);
    fn_SwitchBehaviour(actor, TimepowerKeys().Function(kAshwaveBehaviour));
}

void fn_ResetTimeEffects(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // Writes the fields directly instead of calling the stop procedures, so the special mode, the
    // time display and running effects stay as they are.
    Set(instance, mi_SlowMotionMode, 0);
    Set(instance, mf_SlowMotionTimeScale, 1.0f);
    Set(instance, mf_SlowMotionPlayerFactor, 1.0f);
    Set(instance, mf_SlowMotionElapsed, 0.0f);
    Set(instance, mb_TimePowerOn, 0);
    Set(instance, mf_TimePowerTimeScale, 1.0f);
    Set(instance, mf_TimePowerPlayerFactor, 1.0f);
    Set(instance, mf_TimePowerElapsed, 0.0f);
    AI_Obj_SetTimeFactor(frame.object(), 1.0f);
    AI_Time_SetTimeScale(1.0f);
}

void fn_StopTimeEffectsForEvent(ObjRef actor)
{
    // The effects are ended without the delete flag here, whereas the hurt variant below sets it
    // for both powers.
    StopBoth(actor, false);
}

void fn_StopTimeEffectsForHurt(ObjRef actor)
{
    StopBoth(actor, true);
}

void fn_ShowSlowMotionRefused(ObjRef actor)
{
    Procedure frame(actor, kModel);
    // The new effect is not stored, so the effect fields of a running power keep their value.
    NewPowerEffect(frame.object(), kTimepowerRefused, kTimepowerSlowMotionPower);
}

void fn_ShowTimePowerRefused(ObjRef actor)
{
    Procedure frame(actor, kModel);
    NewPowerEffect(frame.object(), kTimepowerRefused, kTimePowerPower);
}

} // namespace scripts::Talvan
