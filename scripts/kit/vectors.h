// The value forms of the vector natives that the models' procedures chain: one body each, so that every
// model flattens, normalises and blends a direction with the same rounding.
#pragma once

#include "engine/ai/natives/aivector.h"
#include "engine/base/mathtypes.h"
#include "engine/base/vecangle.h"

namespace scripts
{

// The vector with its vertical part cleared.
inline MATH_Vector Flat(MATH_Vector v)
{
    v.z = 0.0f;
    return v;
}

// The vector normalised as AI_Vec_Normalize does it: each component divided by the length; one too short to
// have a direction (or not a number) gives the zero vector.
inline MATH_Vector Unit(const MATH_Vector& v)
{
    MATH_Vector out{};
    AI_Vec_Normalize(&v, &out);
    return out;
}

// The horizontal direction of the vector, unit; the zero vector for a vertical one. It divides as Unit
// does; AI_Vec_NormalizeXY, the in-place flattening, multiplies by the reciprocal and gives non-numbers
// for a vertical vector.
inline MATH_Vector FlatUnit(const MATH_Vector& v)
{
    return Unit(Flat(v));
}

// AI_Vec_NormalizeXY as a value, for the procedures that call that native: rounded as it rounds (by the
// reciprocal), a vertical vector giving non-numbers.
inline MATH_Vector NormalizedXY(MATH_Vector v)
{
    AI_Vec_NormalizeXY(&v);
    return v;
}

// The same for the procedures that call the native only on a vector with a horizontal part: a vertical one
// stays the zero vector.
inline MATH_Vector NormalizedXYOrZero(MATH_Vector v)
{
    v.z = 0.0f;
    return v.x != 0.0f || v.y != 0.0f ? NormalizedXY(v) : v;
}

// The vector's direction at the length (AI_Vec_SetLength): the zero vector stays zero.
inline MATH_Vector ScaledTo(MATH_Vector v, float length)
{
    AI_Vec_SetLength(&v, length);
    return v;
}

// a + (b - a) t, t not clamped.
inline MATH_Vector Lerp(const MATH_Vector& a, const MATH_Vector& b, float t)
{
    MATH_Vector out{};
    AI_Vec_Lerp(&a, &b, t, &out);
    return out;
}

// The spherical blend of two directions (about the up axis when they are opposite).
inline MATH_Vector Slerp(const MATH_Vector& a, const MATH_Vector& b, float t)
{
    MATH_Vector out{};
    AI_Vec_Slerp(&a, &b, t, &out);
    return out;
}

// The vector turned by the angle about the axis, right-handed (AI_Vec_RotateAroundAxis); a null axis
// leaves it as it is.
inline MATH_Vector TurnedAbout(const MATH_Vector& v, MATH_Vector axis, float angle)
{
    MATH_Vector out{};
    AI_Vec_RotateAroundAxis(&v, &axis, angle, &out);
    return out;
}

// The direction turned about +Z by the angle, counter-clockwise seen from above.
inline MATH_Vector TurnedBy(const MATH_Vector& v, float angle)
{
    return TurnedAbout(v, {0.0f, 0.0f, 1.0f}, angle);
}

// The angle from one direction to the other, signed by the side of their plane the axis lies on
// (AI_Vec_SignedAngle).
inline float SignedAngle(const MATH_Vector& from, const MATH_Vector& to, const MATH_Vector& axis)
{
    return AI_Vec_SignedAngle(&from, &to, &axis);
}

} // namespace scripts
