// Value-style vector arithmetic for the simulated modifiers' formulas, over the maths library's helpers.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/base/vec3.h"

#include <cmath>

inline MATH_Vector operator+(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline MATH_Vector operator-(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline MATH_Vector operator*(const MATH_Vector& a, float k)
{
    return {a.x * k, a.y * k, a.z * k};
}

// Component by component.
inline MATH_Vector MDF_Mul(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

inline float MDF_Dot(const MATH_Vector& a, const MATH_Vector& b)
{
    return MATH_Vec3Dot(&a, &b);
}

inline float MDF_Length(const MATH_Vector& a)
{
    return std::sqrt(MATH_Vec3LengthSq(&a));
}
