// Quaternion arithmetic and the interpolations of orientations and directions.
#pragma once

#include "engine/base/mathtypes.h"

void MATH_QuatAdd(MATH_Quaternion* out, const MATH_Quaternion* a, const MATH_Quaternion* b);
void MATH_QuatScale(MATH_Quaternion* out, const MATH_Quaternion* q, float k);
// Normalised linear blend along the shorter arc; an exactly aligned or opposite pair gives b.
void MATH_QuatLerp(MATH_Quaternion* out, const MATH_Quaternion* a, const MATH_Quaternion* b, float t);
// Spherical blend with the arc's angle and 1 / sin(angle) given; angle 0 gives a.
void MATH_QuatSlerpWithSin(MATH_Quaternion* out, float t, const MATH_Quaternion* a, const MATH_Quaternion* b,
                           float angle, float inverseSine);
// Spherical blend along the shorter arc; nearly aligned pairs blend linearly.
void MATH_QuatSlerpShortest(MATH_Quaternion* out, const MATH_Quaternion* a, const MATH_Quaternion* b, float t);
// m's 3 x 3 = the slerp from a's rotation to b's. With recompute the two quaternions and the arc are
// computed from a and b and kept; without it the arc kept by the last call is used (a and b unread).
void MATH_MatrixSlerp(MATH_Matrix* m, const MATH_Matrix* a, const MATH_Matrix* b, float t, bool recompute);
// Turns a toward b by the fraction t (clamped to 0..1) and blends the lengths; opposite vectors turn
// about axis, or about a x X (a x Y when a lies along X) when axis is null.
void MATH_Vec3Slerp(const MATH_Vector* a, const MATH_Vector* b, float t, MATH_Vector* out, const MATH_Vector* axis);
