// Angles between directions, signed by a reference vector. The vector slerp turns by these, and the
// AI's vector natives answer with them.
#pragma once

#include "engine/base/mathtypes.h"

// Angle between the normalised vectors: 0 when their dot product is >= 1, pi when <= -1.
float AI_Vec_Angle(const MATH_Vector* a, const MATH_Vector* b);
// Length of a^ x b^, negated when a reference is given and (a^ x b^) . reference < 0.
float AI_Vec_SignedSine(const MATH_Vector* a, const MATH_Vector* b, const MATH_Vector* reference);
// AI_Vec_Angle, negated when AI_Vec_SignedSine is negative; 0 stays 0 whatever the reference.
float AI_Vec_SignedAngle(const MATH_Vector* a, const MATH_Vector* b, const MATH_Vector* reference);
