// The Direct3D extension library's normalisations that the maths code and the natives rely on, with
// that library's published results: an input too short to have a direction gives zeros, never NaN.
#pragma once

#include "engine/base/mathtypes.h"
#include "platform/d3d9types.h"

#include <cfloat>
#include <cmath>

// The library's matrix: 16 floats, m[row][column], points as row vectors (p x M).
using D3DXMATRIX = D3DMATRIX;
using D3DXVECTOR3 = MATH_Vector;

// A vector whose squared length is at most the smallest normal float gives the zero vector.
// out may be v. Inline: the orthonormalisations call it for every row they write.
inline MATH_Vector* D3DXVec3Normalize(MATH_Vector* out, const MATH_Vector* v)
{
    const float lengthSq = v->x * v->x + v->y * v->y + v->z * v->z;
    if (!(lengthSq > FLT_MIN))
    {
        *out = {0.0f, 0.0f, 0.0f};
        return out;
    }
    const float length = std::sqrt(lengthSq);
    *out = {v->x / length, v->y / length, v->z / length};
    return out;
}
// The same rule over the four components. out may be q.
MATH_Quaternion* D3DXQuaternionNormalize(MATH_Quaternion* out, const MATH_Quaternion* q);

// out = a x b (a applied first). out may be a or b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
// The inverse, with the determinant when asked for; null (out untouched) for a singular matrix.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
// out may be m.
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m);
// Left-handed perspective: depth 0 at the near plane, 1 at the far plane; w = view z.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar);
// Left-handed view matrix looking from eye to at.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up);
