// stand-in: see scalevectors.h.
#include "scripts/camera/scalevectors.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::camera
{

void fn_ScaleVectors(ObjRef object, float factor)
{
    Talvan::LogStandIn("camera::fn_ScaleVectors", object, {factor});
}

} // namespace scripts::camera
