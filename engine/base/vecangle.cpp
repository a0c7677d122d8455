/*
 * Takes the angle's size from the arc cosine of normalised copies and its sign from their cross
 * product, since a sine alone cannot tell 30 degrees from 150.
 */
#include "engine/base/vecangle.h"

#include "engine/base/d3dxmath.h"
#include "engine/base/vec3.h"

#include <cmath>
#include <numbers>

float AI_Vec_Angle(const MATH_Vector* a, const MATH_Vector* b)
{
    MATH_Vector na;
    MATH_Vector nb;
    D3DXVec3Normalize(&na, a);
    D3DXVec3Normalize(&nb, b);
    const float d = MATH_Vec3Dot(&na, &nb);
    // Rounding can carry the dot product of unit vectors just past 1, where acos would return NaN.
    if (d >= 1.0f)
    {
        return 0.0f;
    }
    if (d <= -1.0f)
    {
        return std::numbers::pi_v<float>;
    }
    return std::acos(d);
}

float AI_Vec_SignedSine(const MATH_Vector* a, const MATH_Vector* b, const MATH_Vector* reference)
{
    MATH_Vector na;
    MATH_Vector nb;
    D3DXVec3Normalize(&na, a);
    D3DXVec3Normalize(&nb, b);
    MATH_Vector c;
    MATH_Vec3Cross(&c, &na, &nb);
    const float s = MATH_Vec3Length(&c);
    if (reference != nullptr && MATH_Vec3Dot(&c, reference) < 0.0f)
    {
        return -s;
    }
    return s;
}

float AI_Vec_SignedAngle(const MATH_Vector* a, const MATH_Vector* b, const MATH_Vector* reference)
{
    const float angle = AI_Vec_Angle(a, b);
    if (angle == 0.0f)
    {
        return 0.0f;
    }
    // With a = +x and b = +y the cross product is +z: a reference of -z gives -pi/2, while +z or
    // null gives pi/2.
    return AI_Vec_SignedSine(a, b, reference) < 0.0f ? -angle : angle;
}
