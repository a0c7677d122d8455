// The player's ground feedback: particles where it lands, with more puffs the longer the fall, and a sound
// of four kinds played at most once every two seconds.
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/global.h"
#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kSoundTimer = 30;
constexpr std::int32_t kSoundGroup = 2;
constexpr MATH_Vector kDown{0.0f, 0.0f, -1.0f};

ObjRef GlobalObject()
{
    static KeyCache<1> cache({{type::Object, Global::kObjectKey}});
    cache.Refresh();
    return cache[0];
}

struct Puffs
{
    int count;
    float range;
};

// The extra puffs of a landing from the height.
Puffs PuffsFor(float height)
{
    if (!(height >= 2.0f))
    {
        return {0, 0.0f};
    }
    if (height < 5.0f)
    {
        return {2, 0.4f};
    }
    if (height < 8.0f)
    {
        return {4, 0.6f};
    }
    return {6, 0.8f};
}
} // namespace

void fn_LandingParticles(ObjRef actor, const MATH_Vector& point, float fallHeight)
{
    Procedure frame(actor, kModel);
    const std::int32_t material = Get(frame.instance(), mi_GroundMaterial);
    if (material == -1)
    {
        return;
    }
    const ObjRef global = GlobalObject();
    Global::fn_GenerateEnvironmentParticles(global, 0, material, point, kDown);
    Global::fn_GenerateEnvironmentParticles(global, 2, material, point, kDown);
    const Puffs puffs = PuffsFor(fallHeight);
    for (int i = 0; i < puffs.count; ++i)
    {
        const float x = AI_Rand_Float(-puffs.range, puffs.range);
        const float y = AI_Rand_Float(-puffs.range, puffs.range);
        Global::fn_GenerateEnvironmentParticles(global, 0, material, COL_Add(point, {x, y, 0.0f}), kDown);
    }
}

void fn_PlayRateLimitedSound(ObjRef actor, std::int32_t kind)
{
    Procedure frame(actor, kModel);
    if (Get(frame.instance(), mi_Shape) != 0 || AI_Time_GetTimerLeft(kSoundTimer) > 0.0f)
    {
        return;
    }
    static KeyCache<4> events({{type::SoundEvent, 0xF02200BD},
                               {type::SoundEvent, 0xF02200C2},
                               {type::SoundEvent, 0xF02200CC},
                               {type::SoundEvent, 0xF02200D1}});
    events.Refresh();
    if (kind >= 1 && kind <= 4)
    {
        AI_Snd_PlayEvent(frame.object(), kSoundGroup, events[static_cast<std::size_t>(kind - 1)]);
    }
    AI_Time_StartTimer(kSoundTimer, 2.0f);
}

} // namespace scripts::Talvan
