/*
 * Two small queries: one finds a zone number from a zone object or else from the camera, the other
 * reduces the main actor's answer to a state mask to 0 or 1.
 */
#include "scripts/camera/camera_hintreads.h"

#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::camera
{

void fni_GetZoneNumber(ObjRef object, std::int32_t* out)
{
    {
        Procedure zone(object, Cam_Zone::kModel);
        if (zone.instance())
        {
            *out = Get(zone.instance(), Cam_Zone::mi_Key);
            return;
        }
    }
    // Reached only when the object is no camera zone. The cache is static, so it is built once and
    // refreshed on each call.
    static KeyCache keys({KeySpec{type::Object, Camera::kObjectKey}});
    keys.Refresh();
    Procedure camera(keys[0], Camera::kModel);
    *out = camera.instance() ? Get(camera.instance(), Camera::mi_CurrentZoneKey) : -1;
}

} // namespace scripts::camera

namespace scripts::Camera
{

namespace
{
constexpr std::int32_t kActionState4 = 0x10000004;
}

void fni_TestMask10000004(ObjRef camera, std::int32_t* out)
{
    std::int32_t answer = 0;
    fni_AskMainActor(camera, &answer, kActionState4);
    *out = answer != 0 ? 1 : 0;
}

} // namespace scripts::Camera
