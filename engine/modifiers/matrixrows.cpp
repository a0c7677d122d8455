/*
 * Returns the engine's vector operations by value, and normalises a vector only when its length is
 * usable.
 */
#include "engine/modifiers/matrixrows.h"

#include "engine/base/vec3.h"

#include <cmath>

MATH_Vector MDF_Cross(const MATH_Vector& a, const MATH_Vector& b)
{
    MATH_Vector out;
    MATH_Vec3Cross(&out, &a, &b);
    return out;
}

MATH_Vector MDF_Sub(const MATH_Vector& a, const MATH_Vector& b)
{
    MATH_Vector out;
    MATH_Vec3Sub(&out, &a, &b);
    return out;
}

bool MDF_Normalised(const MATH_Vector& v, MATH_Vector* out)
{
    const float length = MATH_Vec3Length(&v);
    // The negated comparison catches a NaN length, the second test an infinite one.
    if (!(length > 1e-12f) || !std::isfinite(length))
    {
        return false;
    }
    *out = {v.x / length, v.y / length, v.z / length};
    return true;
}
