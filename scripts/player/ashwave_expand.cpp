// The Ashwave's expansion, each frame: the shared wave object grows with ramp 1 and fades with ramp 2,
// the wave hurts what it reaches, and at the end time it hands over to its vanishing or its objects stop
// updating.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/hierarchy.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/ashwave.h"
#include "scripts/player/ashwave_vars.h"

namespace scripts::Ashwave
{

// With scale 220, progress 0 gives 220, 0.25 gives 165 and 1 gives 0. The collapse uses it for its
// shells too.
std::int32_t FadeLevel(float progress, float scale)
{
    return AI_RoundToInt(scale * (1.0f - progress));
}

// The time t is read once for the frame, but fn_GetRamp1 and fn_CollectHits read mf_Clock
// themselves. The new clock must therefore be stored after them, or the zone would run a frame
// ahead of the fade.
int bhv_Expand()
{
    const ObjRef wave = RefOf(AI_CurObject);
    Procedure frame(wave, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return kGoOn;
    }
    static KeyCache<2> keys({{type::Object, kCoreKey}, {type::Function, kVanishKey}});
    keys.Refresh();
    OBJ_GameObject* core = keys.Object(0);
    const float t = Get(instance, mf_Clock);
    const float end = Get(instance, mf_Duration);
    if (t > end)
    {
        return StopTrack();
    }
    // Outside the ramp's window the core keeps its last scale, because the ramp itself is not
    // clamped.
    if (Get(instance, mf_Ramp1Start) < t && t < Get(instance, mf_Ramp1End) && core)
    {
        float r = 0.0f;
        fn_GetRamp1(wave, &r);
        const MATH_Vector scale{r, r, r};
        OBJ_SetScale(core, &scale);
    }
    const float fadeStart = Get(instance, mf_Ramp2Start);
    const float fadeEnd = Get(instance, mf_Ramp2End);
    // Both comparisons are strict, so a ramp that ends where it starts never gets to the division
    // below.
    if (core && fadeStart < t && t < fadeEnd)
    {
        const float b = (t - fadeStart) / (fadeEnd - fadeStart);
        // Reversing the progress makes the level rise from 0 to the amplitude instead of falling.
        const float progress = Get(instance, mi_Ramp2Reverse) != 0 ? 1.0f - b : b;
        AI_Vis_SetLevelHighBits(core, 0, 0, FadeLevel(progress, Get(instance, mf_Ramp2Amplitude)));
    }
    fn_CollectHits(wave);
    const float next = t + AI_Time_GetFrameTime();
    Set(instance, mf_Clock, next);
    // With an end of 0.5, a clock of 0.49 and a frame of 0.02, the new clock is 0.51 and the wave
    // ends in this frame.
    if (next > end)
    {
        if (Get(instance, mf_DurationFlag) != 0.0f)
        {
            // The clock starts again from 0 for the track that takes over.
            Set(instance, mf_Clock, 0.0f);
            if (AI_Function* vanish = keys.Function(1))
            {
                AI_Flow_SwitchCurrentTrack(vanish);
            }
            return kGoOn;
        }
        // The clock stays past the end here, so the next call stops the track at the top.
        for (const Var<std::uint32_t> ring : kRings)
        {
            AI_Obj_SetUpdateDisabled(ObjectOf(Get(instance, ring)), 1);
        }
        AI_Obj_SetUpdateDisabled(core, 1);
    }
    return kGoOn;
}

} // namespace scripts::Ashwave
