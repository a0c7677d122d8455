#include "scripts/camera/camera_slowmotion.h"

#include "engine/ai/natives/aitime.h"
#include "scripts/camera/camera_later.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
constexpr auto kSlowMoFree = CrossOf<std::int32_t>(Combat_Manager::kWrites, "CameraSlowMoFree");
constexpr auto kSlowMoTimeScale = CrossOf<float>(Combat_Manager::kWrites, "CameraSlowMoTimeScale");

ObjRef CombatManager()
{
    static KeyCache keys({KeySpec{type::Object, Combat_Manager::kObjectKey}});
    keys.Refresh();
    return keys[0];
}
} // namespace

void fni_SlowMotion_Request(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (Get(self, kSlowMoFree) != 0)
    {
        return;
    }
    std::int32_t granted = 0;
    Combat_Manager::fni_SlowMotion_Toggle(CombatManager(), &granted, frame.self(), 1);
    if (granted == 0)
    {
        return;
    }
    fn_SlowMotion_ApplyTimeScale(frame.self(), Get(self, kSlowMoTimeScale));
    *out = 1;
}

void fn_SlowMotion_ApplyTimeScale(ObjRef camera, float scale)
{
    if (!(scale > 0.0f && scale <= 1.0f))
    {
        return;
    }
    Procedure frame(camera);
    ObjRef owner = kNoObject;
    Combat_Manager::fno_SlowMotion_GetOwner(CombatManager(), &owner);
    if (!Designates(owner, frame.self()))
    {
        return;
    }
    Set(frame.instance(), kSlowMoTimeScale, scale);
    if (AI_Time_GetTimeScale() != scale)
    {
        AI_Time_SetTimeScale(scale);
    }
}

void fn_SlowMotion_RampStep(ObjRef camera, std::int32_t* over)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_SlowMo_Ramping) != 0)
    {
        const float old = Get(self, mf_SlowMo_TimeScale);
        const float x = old + Get(self, mf_RealFrameTime) * Get(self, mf_SlowMo_RampRate);
        const float scale = x > 1.0f ? 1.0f : x >= old ? x : old;
        if (scale == 1.0f)
        {
            fn_SlowMotion_Stop(frame.self());
        }
        else
        {
            fn_SlowMotion_ApplyTimeScale(frame.self(), scale);
        }
    }
    *over = Get(self, mb_SlowMo_Free);
}

} // namespace scripts::Camera
