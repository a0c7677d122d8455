// stand-in: see camera_hintreads.h.
#include "scripts/camera/camera_hintreads.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::camera
{

void fni_GetZoneNumber(ObjRef object, std::int32_t* out)
{
    Talvan::LogStandIn("camera::fni_GetZoneNumber", object, {});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("camera::fni_GetZoneNumber"));
}

} // namespace scripts::camera

namespace scripts::Camera
{

void fni_TestMask10000004(ObjRef camera, std::int32_t* out)
{
    Talvan::LogStandIn("Camera::fni_TestMask10000004", camera, {});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Camera::fni_TestMask10000004"));
}

} // namespace scripts::Camera
