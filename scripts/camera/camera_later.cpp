// stand-in: see camera_later.h.
#include "scripts/camera/camera_later.h"


#include <cmath>

namespace scripts::Camera
{
namespace
{
// Compares axis by axis, not by distance, and a difference equal to the limit does not count. With
// a limit of 0.1 a move of 0.09 on all three axes, about 0.156 long, is not apart.
bool Apart(const MATH_Vector& a, const MATH_Vector& b, float limit)
{
    return std::fabs(a.x - b.x) > limit || std::fabs(a.y - b.y) > limit || std::fabs(a.z - b.z) > limit;
}
} // namespace

void fn_bPointMovedAndFree(ObjRef, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b)
{
    *out = Apart(a, b, 0.1f);
}

void fn_bSegmentsMoved(ObjRef, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& a2,
                       const MATH_Vector& b, const MATH_Vector& b2)
{
    *out = Apart(a, a2, 0.3f) || Apart(b, b2, 0.3f);
}

} // namespace scripts::Camera
