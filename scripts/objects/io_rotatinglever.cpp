// stand-in: see io_rotatinglever.h.
#include "scripts/objects/io_rotatinglever.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::IO_RotatingLever
{

void fn_GetGrabDistance(ObjRef lever, float* out)
{
    Talvan::LogStandIn("IO_RotatingLever::fn_GetGrabDistance", lever, {});
    *out = 1.2f;
}

} // namespace scripts::IO_RotatingLever
