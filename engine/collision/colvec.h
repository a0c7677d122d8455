// Value-returning vector arithmetic for the collision code, where chains of small expressions read
// better than the pointer forms of engine/base.
#pragma once

#include "engine/base/mathtypes.h"

#include <cmath>

// Adds, subtracts, scales and measures three-component vectors, and reads the translation or
// strips the scales of a matrix. Nothing here guards against overflow, so callers that store a
// result test it with COL_IsFinite first.
inline MATH_Vector COL_Add(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline MATH_Vector COL_Sub(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline MATH_Vector COL_Mul(const MATH_Vector& a, float k)
{
    return {a.x * k, a.y * k, a.z * k};
}

inline float COL_Dot(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline MATH_Vector COL_Cross(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float COL_LengthSq(const MATH_Vector& a)
{
    return COL_Dot(a, a);
}

inline float COL_Length(const MATH_Vector& a)
{
    return std::sqrt(COL_Dot(a, a));
}

// Axis 0 is x and 1 is y; any other value reads z, so an index out of range goes unnoticed.
inline float COL_Component(const MATH_Vector& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

inline void COL_SetComponent(MATH_Vector& v, int axis, float value)
{
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

inline bool COL_IsFinite(const MATH_Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline MATH_Vector COL_Translation(const MATH_Matrix& m)
{
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// The matrix without its axis scales.
inline MATH_Matrix COL_Unscaled(const MATH_Matrix& m)
{
    MATH_Matrix out = m;
    for (int i = 0; i < 3; ++i)
    {
        // Column 3 of the first three rows holds the axis scales; m[3][3] is outside the loop and
        // keeps its value.
        out.m[i][3] = 0.0f;
    }
    // Readers look at column 3 only while this flag is set, so it is cleared along with the
    // values.
    out.flags &= ~MATH_MF_SCALE;
    return out;
}
