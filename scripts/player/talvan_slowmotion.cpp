// Slow motion: the world slows while the player keeps nearly his speed. It ramps the clock's scale down
// and the player's factor up for its duration, then back, and ends by itself once both are exactly 1
// again; one owner at a time holds it through the Enemies object.
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_timeshared.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kStartSound = 0xF040000C;
constexpr std::uint32_t kEndSound = 0xF040000E;
constexpr std::int32_t kSlowmotionSoundGroup = 2;
constexpr std::int32_t kEnded = 0x00100191;
constexpr std::int32_t kEndedToCamera = 1001;
constexpr std::int32_t kSlowMotionPower = 1;
constexpr std::int32_t kSlowMotionDisplay = 1;
constexpr std::int32_t kPadMode = 1;

// The start's and the end's sound events.
KeyCache<2>& SlowmotionSounds()
{
    static KeyCache<2> cache({{type::SoundEvent, kStartSound}, {type::SoundEvent, kEndSound}});
    cache.Refresh();
    return cache;
}
} // namespace

// This sets up the state that fn_UpdateSlowMotion then advances each time it runs. It doesn't
// claim ownership through the Combat_Manager, though fn_StopSlowMotion resets nothing unless that
// ownership is released.
void fn_StartSlowMotion(ObjRef actor, std::int32_t mode)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    Set(instance, mf_SlowMotionTimeScale, 0.99f);
    Set(instance, mf_SlowMotionElapsed, 0.0f);
    Set(instance, mi_SlowMotionMode, mode);
    if (TimePowerOn(actor))
    {
        fn_StopTimePower(actor, 1);
    }
    ShowTimeDisplay(kSlowMotionDisplay);
    AI_Snd_FadeMasterVolume(0.75f, 0.5f);
    TimeFeedback(0.1f, 160.0f, 160.0f);
    // The previous effect is ended before its variable is overwritten below; afterwards nothing
    // here would still refer to it.
    EndPowerEffect(frame.object(), instance, mi_SlowMotionEffect, true);
    Set(instance, mi_SlowMotionEffect, NewPowerEffect(frame.object(), 1, kSlowMotionPower));
    fn_Weapon_ActiveGlowOnTrail(actor, 1, 3, 2);
    AI_Snd_PlayEvent(frame.object(), kSlowmotionSoundGroup, SlowmotionSounds()[0]);
    Diag_Hook(" Time StartOfSlowMotion ");
}

void fn_UpdateSlowMotion(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    const float f = AI_Time_GetFrameTime();
    const float inv = InverseScale();
    const float rate = Get(instance, mf_SlowMotionScaleRate);
    const float least = LeastScale(Get(instance, mf_SlowMotionMinScale));
    const float limit = Get(instance, mf_SlowMotionFactorLimit);
    const float elapsed = Get(instance, mf_SlowMotionElapsed);
    const float duration = Get(instance, mf_SlowMotionDuration);
    // A duration of zero makes this true on the first update, so the ramp heads back at once.
    const bool ending = !(elapsed < duration);
    Ramp ramp = RampFrame({Get(instance, mf_SlowMotionTimeScale), Get(instance, mf_SlowMotionPlayerFactor)}, !ending,
                          f * inv, rate, Get(instance, mf_SlowMotionFactorRate), least, limit / least);
    if (Get(instance, mi_SlowMotionMode) == kPadMode)
    {
        // The cap keeps scale times factor within the limit, and the factor never falls below 1.
        // With a limit of 0.9, a scale of 0.5 allows 1.8, while a scale of 0.95 would allow about
        // 0.95 and is raised to 1.
        ramp.factor = std::max(std::min(ramp.factor, limit / ramp.scale), 1.0f);
        Set(instance, mf_SlowMotionElapsed, RampStep(elapsed, f, duration));
    }
    else
    {
        // Outside the pad mode the player gets no speed-up and slows with the world. The elapsed
        // time then advances by the frame time multiplied by the scale rate and the inverse scale,
        // not by the frame time alone.
        ramp.factor = 1.0f;
        Set(instance, mf_SlowMotionElapsed, RampStep(elapsed, f * rate * inv, duration));
    }
    ramp = ApplyRamp(actor, instance, mf_SlowMotionTimeScale, mf_SlowMotionPlayerFactor, ramp);
    // The test reads the pair that ApplyRamp returned and compares exactly, so a scale of 0.999
    // keeps the slow motion going for another update.
    if (ending && ramp.scale == 1.0f && ramp.factor == 1.0f)
    {
        // Ending comes after ApplyRamp, so the values the stop resets are not overwritten by this
        // frame's ramp.
        fn_EndSlowMotion(actor);
    }
}

// Ownership is released first, for the actor or else for the second slot. If neither release
// succeeds, the function returns with the time scale, effect and volume untouched, so a caller
// that holds nothing can't cut short another owner's slow motion.
void fn_StopSlowMotion(ObjRef actor, std::int32_t skipVolumeFade, std::int32_t deleteEffect)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    std::int32_t released = 0;
    Combat_Manager::fni_SlowMotion_Toggle(CombatManager(), &released, actor, 0);
    if (!released)
    {
        if (!ObjectOf(kSecondSlot))
        {
            return;
        }
        Combat_Manager::fni_SlowMotion_Toggle(CombatManager(), &released, kSecondSlot, 0);
        if (!released)
        {
            return;
        }
    }
    // The stored ramp values are reset along with the live factor and scale below. If only the
    // live ones changed, the next update would ramp on from the old stored values.
    Set(instance, mi_SlowMotionMode, 0);
    Set(instance, mf_SlowMotionTimeScale, 1.0f);
    Set(instance, mf_SlowMotionPlayerFactor, 1.0f);
    Set(instance, mf_SlowMotionElapsed, 0.0f);
    ShowTimeDisplay(0);
    AI_Obj_SetTimeFactor(frame.object(), 1.0f);
    AI_Time_SetTimeScale(1.0f);
    EndPowerEffect(frame.object(), instance, mi_SlowMotionEffect, deleteEffect != 0);
    if (!skipVolumeFade)
    {
        AI_Snd_FadeMasterVolume(1.0f, 0.5f);
    }
    fn_Weapon_ActiveGlowOnTrail(actor, 0, 3, 2);
    fn_SendSlowMotionEnd(actor);
}

// The end sound plays before the stop and doesn't depend on whether the release succeeds. Both
// flags are 0, so the volume fades back to full and the effect is ended without the delete option.
void fn_EndSlowMotion(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Snd_PlayEvent(frame.object(), kSlowmotionSoundGroup, SlowmotionSounds()[1]);
    fn_StopSlowMotion(actor, 0, 0);
}

void fn_SendSlowMotionEnd(ObjRef actor)
{
    // Both scales are sent as 1, matching what fn_StopSlowMotion has already set by the time it
    // calls this.
    TellTimeScale(actor, kEnded, kEndedToCamera, 1.0f, 1.0f);
}

} // namespace scripts::Talvan
