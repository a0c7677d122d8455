// The Direct3D extension library's normalisations that the maths code and the natives rely on, with
// that library's published results: an input too short to have a direction gives zeros, never NaN.
#pragma once

#include "engine/base/mathtypes.h"

// A vector whose squared length is at most the smallest normal float gives the zero vector.
// out may be v.
MATH_Vector* D3DXVec3Normalize(MATH_Vector* out, const MATH_Vector* v);
// The same rule over the four components. out may be q.
MATH_Quaternion* D3DXQuaternionNormalize(MATH_Quaternion* out, const MATH_Quaternion* q);
