#include "engine/ai/natives/aitime.h"
#include "engine/gfx/compound.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"

#include <algorithm>
#include <cmath>

namespace scripts::objects
{
namespace
{
// The glow's variables in the block of the object given, whatever its model.
constexpr Var<float> mf_GlowBase{112};
constexpr Var<std::int32_t> mi_LastHealth{284};
constexpr Var<float> mf_Drop{288};
constexpr Var<float> mf_LastRatio{316};
constexpr Var<std::int32_t> mi_Pulsing{376};
constexpr Var<float> mf_PulseAmplitude{380};
constexpr Var<std::int32_t> mi_EffectId{400};
constexpr Var<float> mf_PulseStart{416};

constexpr std::int32_t kHurtComponent = 29;
constexpr std::int32_t kGlowComponent = 28;
constexpr std::int32_t kLeastHealth = 4;
constexpr float kRatioScale = 0.7f;
constexpr float kRest = 0.915f;
constexpr float kTurn = 6.283185f;

// The pulse after a hit: a dip over 0.2 s, one swing over the next 0.8 s, then rest.
float PulseLevel(AI_Instance* self, float now)
{
    const float t = now - Get(self, mf_PulseStart);
    const float amplitude = Get(self, mf_PulseAmplitude);
    if (t < 0.2f)
    {
        return kRest - 4.0f * t * amplitude;
    }
    if (t < 1.0f)
    {
        return kRest - std::cos(((t - 0.2f) / 0.2f) * kTurn) * amplitude;
    }
    Set(self, mi_Pulsing, 0);
    return kRest;
}
} // namespace

void fn_UpdateHealthGlow(ObjRef object, std::int32_t hold)
{
    static KeyCache keys({KeySpec{type::Object, Combat_Manager::kObjectKey}});
    keys.Refresh();
    Procedure frame(object);
    OBJ_GameObject* me = frame.object();
    AI_Instance* self = frame.instance();
    if (!me || !self)
    {
        return;
    }
    std::int32_t health = 0;
    std::int32_t most = 0;
    Combat_Manager::fni_GetActorHP(keys[0], &health, kSecondSlot);
    Combat_Manager::fni_GetActorMaxHP(keys[0], &most, kSecondSlot);
    if (health > 0 && health < kLeastHealth)
    {
        health = kLeastHealth;
    }
    // Without a maximum there is no share of it to show.
    const float ratio =
        most > 0 ? static_cast<float>(health) / static_cast<float>(most) * kRatioScale : 0.0f;
    const std::int32_t effect = Get(self, mi_EffectId);
    const float now = AI_Time_GetCurrent();
    if (hold == 0)
    {
        if (health < Get(self, mi_LastHealth))
        {
            GFX_RestartComponent(me, effect, kHurtComponent);
            Set(self, mf_Drop, Get(self, mf_LastRatio) - ratio);
            Set(self, mi_Pulsing, 1);
            Set(self, mf_PulseStart, now);
            Set(self, mf_PulseAmplitude, std::min(Get(self, mf_Drop) / 0.1f, 1.0f) * 0.0075f);
        }
        const float level = PulseLevel(self, now);
        GFX_SetComponentParams6(me, effect, kHurtComponent, ratio + Get(self, mf_GlowBase), level, Get(self, mf_Drop),
                                0.03f, -1.0f, -1.0f);
    }
    GFX_SetComponentParams6(me, effect, kGlowComponent, Get(self, mf_GlowBase), kRest, ratio, 0.03f, 21.0f, -1.0f);
    const float scale[4] = {0.0f, 0.0f, ratio / kRatioScale * 20.0f, 1.0f};
    GFX_SetComponentParams4(me, effect, kGlowComponent, scale);
    Set(self, mf_LastRatio, ratio);
    Set(self, mi_LastHealth, health);
}

} // namespace scripts::objects
