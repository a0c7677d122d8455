// The Ashwave's collapse: the screen distortion's windows, the five shells shrinking and fading one after
// the other 0.07 s apart, then the vanishing past 1.05 s; and the clean-up that destroys the shells.
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/gfx/effectscript.h"
#include "engine/world/hierarchy.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/ashwave.h"
#include "scripts/player/ashwave_vars.h"

namespace scripts::Ashwave
{
namespace
{
constexpr std::int32_t kDistortion = 17;
constexpr std::int32_t kDistortionParameter = 5;
// Shells A to E start 0.35 to 0.07 s into the collapse.
constexpr float kShellStarts[] = {0.35f, 0.28f, 0.21f, 0.14f, 0.07f};
constexpr float kShrinkFor = 0.595f;
constexpr float kFadeAfter = 0.49f;
constexpr float kFadeFor = 0.175f;
constexpr float kShellScale = 35.0f;
constexpr float kShellLevel = 220.0f;

struct Window
{
    float from, to, peak;
    bool rising;
};
// In this order: a later window overrides an earlier one in the same frame.
constexpr Window kWindows[] = {
    {0.0f, 0.112f, -0.6f, true},  {0.112f, 0.168f, -0.6f, false}, {0.168f, 0.42f, -0.4f, true},
    {0.42f, 0.49f, -0.4f, false}, {0.322f, 0.7f, -0.2f, true},    {0.7f, 0.735f, -0.2f, false},
};

void Distort(float t)
{
    for (const Window& w : kWindows)
    {
        if (w.from < t && t < w.to)
        {
            const float share = (t - w.from) / (w.to - w.from);
            GFX_SetPostEffect(kDistortion, 1, kDistortionParameter, (w.rising ? share : 1.0f - share) * w.peak);
        }
    }
    if (t > kWindows[5].to)
    {
        GFX_SetPostEffect(kDistortion, 0, 0, 0.0f);
    }
}

void Shell(OBJ_GameObject* shell, float t, float start)
{
    if (!shell || !(t > start))
    {
        return;
    }
    if (t < start + kFadeAfter + kFadeFor)
    {
        if (t < start + kShrinkFor)
        {
            const float k = (1.0f - (t - start) / kShrinkFor) * kShellScale;
            const MATH_Vector scale{k, k, k};
            OBJ_SetScale(shell, &scale);
        }
        if (t > start + kFadeAfter)
        {
            AI_Vis_SetLevelHighBits(shell, 0, 0, FadeLevel((t - start - kFadeAfter) / kFadeFor, kShellLevel));
        }
        return;
    }
    AI_Vis_SetLevelHighBits(shell, 0, 0, 0);
}
} // namespace

int bhv_StartCollapse()
{
    static KeyCache<1> collapse({{type::Function, kCollapseKey}});
    collapse.Refresh();
    if (AI_Function* function = collapse.Function(0))
    {
        AI_Flow_SwitchCurrentTrack(function);
    }
    return kGoOn;
}

int bhv_Collapse()
{
    const ObjRef wave = RefOf(AI_CurObject);
    Procedure frame(wave, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return kGoOn;
    }
    const float t = Get(instance, mf_Clock);
    Distort(t);
    for (std::size_t i = 0; i < std::size(kRings); ++i)
    {
        Shell(ObjectOf(Get(instance, kRings[i])), t, kShellStarts[i]);
    }
    fn_AdvanceClock(wave);
    return kGoOn;
}

int bhv_Cleanup()
{
    Procedure frame(RefOf(AI_CurObject), kModel);
    AI_Instance* instance = frame.instance();
    static KeyCache<2> keys({{type::Object, kCoreKey}, {type::Object, kRingTemplateKey}});
    keys.Refresh();
    if (instance && ObjectOf(Get(instance, kRings[0])))
    {
        for (const Var<std::uint32_t> ring : kRings)
        {
            AI_Obj_SetUpdateDisabled(ObjectOf(Get(instance, ring)), 1);
        }
        // Shell A is the level's ring template, which every later wave copies its rings from: it only
        // leaves the update; the copies go.
        for (const Var<std::uint32_t> ring : kRings)
        {
            OBJ_GameObject* shell = ObjectOf(Get(instance, ring));
            if (shell && shell == keys.Object(1))
            {
                continue;
            }
            const std::int32_t destroyed = AI_Obj_Destroy(shell);
            if (destroyed != kGoOn)
            {
                return destroyed;
            }
        }
    }
    AI_Obj_SetUpdateDisabled(keys.Object(0), 1);
    return kGoOn;
}

} // namespace scripts::Ashwave
