#include "engine/base/d3dxmath.h"

#include <cfloat>
#include <cmath>

MATH_Vector* D3DXVec3Normalize(MATH_Vector* out, const MATH_Vector* v)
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

MATH_Quaternion* D3DXQuaternionNormalize(MATH_Quaternion* out, const MATH_Quaternion* q)
{
    const float lengthSq = q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w;
    if (!(lengthSq > FLT_MIN))
    {
        *out = {0.0f, 0.0f, 0.0f, 0.0f};
        return out;
    }
    const float length = std::sqrt(lengthSq);
    *out = {q->x / length, q->y / length, q->z / length, q->w / length};
    return out;
}
