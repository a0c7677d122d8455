// The Ashwave object's clock, ramps and hit parameters, as the player's wave behaviour sets and reads them.
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/ashwave.h"
#include "scripts/player/ashwave_vars.h"

#include <array>

namespace scripts::Ashwave
{
namespace
{
// Only fn_AdvanceClock uses this limit; bhv_Expand ends by mf_Duration instead.
constexpr float kVanishAfter = 1.05f;

// Holds the handles of one ramp's four variables, not their values, so that SetRamp can write
// either ramp into any wave's instance.
struct Ramp
{
    Var<float> start, end, amplitude;
    Var<std::int32_t> reverse;
};
constexpr Ramp kRamp1 = {mf_Ramp1Start, mf_Ramp1End, mf_Ramp1Amplitude, mi_Ramp1Reverse};
constexpr Ramp kRamp2 = {mf_Ramp2Start, mf_Ramp2End, mf_Ramp2Amplitude, mi_Ramp2Reverse};

// The values come in the order start, end, amplitude; start and end are times on the same clock as
// mf_Clock.
void SetRamp(ObjRef wave, const Ramp& ramp, const std::array<float, 3>& values, std::int32_t reverse)
{
    Procedure frame(wave, kModel);
    AI_Instance* instance = frame.instance();
    Set(instance, ramp.start, values[0]);
    Set(instance, ramp.end, values[1]);
    Set(instance, ramp.amplitude, values[2]);
    Set(instance, ramp.reverse, reverse);
}
} // namespace

// Puts back into the update what bhv_Expand took out when its time ran over. The duration, the
// ramps and the hit parameters keep their last values.
void fn_Restart(ObjRef wave)
{
    Procedure frame(wave, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    static KeyCache<1> core({{type::Object, kCoreKey}});
    core.Refresh();
    Set(instance, mf_Clock, 0.0f);
    for (const Var<std::uint32_t> ring : kRings)
    {
        AI_Obj_SetUpdateDisabled(ObjectOf(Get(instance, ring)), 0);
    }
    AI_Obj_SetUpdateDisabled(core.Object(0), 0);
}

// The duration is the clock time at which bhv_Expand ends. A flag other than 0 makes it hand over
// to the vanishing there; with 0 it takes the rings and the core out of the update. The flag is
// kept as a float because its variable is one.
void fn_SetDuration(ObjRef wave, float duration, std::int32_t flag)
{
    Procedure frame(wave, kModel);
    Set(frame.instance(), mf_Duration, duration);
    Set(frame.instance(), mf_DurationFlag, static_cast<float>(flag));
}

void fn_SetRamp1(ObjRef wave, float start, float end, float amplitude, std::int32_t reverse)
{
    SetRamp(wave, kRamp1, {start, end, amplitude}, reverse);
}

void fn_SetRamp2(ObjRef wave, float start, float end, float amplitude, std::int32_t reverse)
{
    SetRamp(wave, kRamp2, {start, end, amplitude}, reverse);
}

// A value of 50 with a falloff of 5 gives 30 damage at distance 4. The flags travel with each hit
// message, except that -1 turns the hits off altogether.
void fn_SetHitParams(ObjRef wave, ObjRef owner, std::int32_t value, float falloff, std::int32_t flags)
{
    Procedure frame(wave, kModel);
    AI_Instance* instance = frame.instance();
    Set(instance, mo_Owner, owner);
    Set(instance, mi_HitParam, value);
    Set(instance, mf_HitParam2, falloff);
    Set(instance, mi_HitFlags, flags);
}

void fn_GetClock(ObjRef wave, float* out)
{
    Procedure frame(wave, kModel);
    *out = Get(frame.instance(), mf_Clock);
}

// With start 0.2, end 0.6, amplitude 5 and the clock at 0.3, x is 0.25 and the result 1.25, or
// 3.75 when reversed. At clock 0.7, x is 1.25 and the result 6.25, so a caller that needs the
// ramp's range must test the clock itself.
void fn_GetRamp1(ObjRef wave, float* out)
{
    Procedure frame(wave, kModel);
    AI_Instance* instance = frame.instance();
    const float start = Get(instance, mf_Ramp1Start);
    const float span = Get(instance, mf_Ramp1End) - start;
    // A ramp without length is at its end rather than a division by zero.
    const float x = span != 0.0f ? (Get(instance, mf_Clock) - start) / span : 1.0f;
    const float amplitude = Get(instance, mf_Ramp1Amplitude);
    *out = Get(instance, mi_Ramp1Reverse) != 0 ? (1.0f - x) * amplitude : x * amplitude;
}

// bhv_Collapse calls this last, so that its whole frame is drawn from one clock value. The limit
// is tested on the new clock: 1.04 plus a frame of 0.02 switches in this call.
void fn_AdvanceClock(ObjRef wave)
{
    Procedure frame(wave, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    const float clock = Get(instance, mf_Clock) + AI_Time_GetFrameTime();
    Set(instance, mf_Clock, clock);
    if (clock > kVanishAfter)
    {
        static KeyCache<1> vanish({{type::Function, kVanishKey}});
        vanish.Refresh();
        // If the key finds no function the track stays as it is, and the next call past the limit
        // tries again.
        if (AI_Function* function = vanish.Function(0))
        {
            AI_Flow_SwitchCurrentTrack(function);
        }
    }
}

} // namespace scripts::Ashwave
