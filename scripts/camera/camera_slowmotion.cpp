#include "scripts/camera/camera_slowmotion.h"

#include "scripts/camera/camera.h"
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
} // namespace

void fni_SlowMotion_Request(ObjRef camera, std::int32_t* out)
{
    static KeyCache keys({KeySpec{type::Object, Combat_Manager::kObjectKey}});
    keys.Refresh();
    Procedure frame(camera);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (Get(self, kSlowMoFree) != 0)
    {
        return;
    }
    std::int32_t granted = 0;
    Combat_Manager::fni_SlowMotion_Toggle(keys[0], &granted, frame.self(), 1);
    if (granted == 0)
    {
        return;
    }
    fn_SlowMotion_ApplyTimeScale(frame.self(), Get(self, kSlowMoTimeScale));
    *out = 1;
}

} // namespace scripts::Camera
