/*
 * Evaluates a quadratic curve in space, one coordinate at a time.
 */
#include "scripts/enemies/pursuer/curve.h"

namespace scripts::Morvek
{
namespace
{
float Along(float t, float a, float b, float c)
{
    // With a = 0, b = 4, c = 2 and t = 0.5 this gives 0 + 4 - 1.5 = 2.5; t is not clamped.
    return a + 2.0f * t * (b - a) + t * t * (a - 2.0f * b + c);
}
} // namespace

void fnv_Bezier(ObjRef, MATH_Vector* out, float t, const MATH_Vector& p0, const MATH_Vector& p1, const MATH_Vector& p2)
{
    *out = {Along(t, p0.x, p1.x, p2.x), Along(t, p0.y, p1.y, p2.y), Along(t, p0.z, p1.z, p2.z)};
}

} // namespace scripts::Morvek
