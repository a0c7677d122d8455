#include "scripts/objects/rotatingleverex.h"

namespace scripts::RotatingLeverEx
{

void fn_GetGrabDistance(ObjRef, float* out)
{
    *out = 1.2f;
}

} // namespace scripts::RotatingLeverEx
