/*
 * Turns a facing and a point into one signed turn value, the z of their cross product, with a
 * quarter turn added when the point lies behind.
 */
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/disciple/disciple.h"

namespace scripts::disciple
{

void fnf_Turn_ToPoint(ObjRef, float* out, const MATH_Vector& from, const MATH_Vector& forward, const MATH_Vector& to)
{
    constexpr float kQuarterTurn = 1.570796f;
    *out = 0.0f;
    const MATH_Vector d = COL_Sub(to, from);
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
    {
        return;
    }
    MATH_Vector u{};
    AI_Vec_Normalize(&d, &u);
    const float z = COL_Cross(forward, u).z;
    // A point toward (-0.6, 0.8) with forward (1, 0) gives z = 0.8 and a negative dot, so the
    // result is about 2.37.
    const float sign = z > 0.0f ? 1.0f : z < 0.0f ? -1.0f : 0.0f;
    *out = COL_Dot(forward, u) < 0.0f ? z + kQuarterTurn * sign : z;
}

} // namespace scripts::disciple
