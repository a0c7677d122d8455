// Three-float vector arithmetic and the matrix copy helpers that every subsystem calls. The small ones are
// inline: per-particle and per-vertex loops call them by the thousand.
#pragma once

#include "engine/base/mathtypes.h"

#include <cfloat>
#include <cmath>

inline MATH_Vector* MATH_Vec3Add(MATH_Vector* out, const MATH_Vector* a, const MATH_Vector* b)
{
    *out = {a->x + b->x, a->y + b->y, a->z + b->z};
    return out;
}

inline MATH_Vector* MATH_Vec3AddTo(MATH_Vector* a, const MATH_Vector* b)
{
    a->x += b->x;
    a->y += b->y;
    a->z += b->z;
    return a;
}

// a = a - b.
inline MATH_Vector* MATH_Vec3SubFrom(MATH_Vector* a, const MATH_Vector* b)
{
    a->x -= b->x;
    a->y -= b->y;
    a->z -= b->z;
    return a;
}

inline void MATH_Vec3Sub(MATH_Vector* out, const MATH_Vector* a, const MATH_Vector* b)
{
    *out = {a->x - b->x, a->y - b->y, a->z - b->z};
}

inline void MATH_Vec3Scale(MATH_Vector* out, const MATH_Vector* v, float k)
{
    *out = {v->x * k, v->y * k, v->z * k};
}

inline MATH_Vector* MATH_Vec3ScaleInPlace(MATH_Vector* v, float k)
{
    MATH_Vec3Scale(v, v, k);
    return v;
}

// v = (1 / x) v; callers pass a non-zero x.
inline MATH_Vector* MATH_Vec3DivInPlace(MATH_Vector* v, float x)
{
    return MATH_Vec3ScaleInPlace(v, 1.0f / x);
}

inline void MATH_Vec3Neg(MATH_Vector* out, const MATH_Vector* v)
{
    *out = {-v->x, -v->y, -v->z};
}

inline MATH_Vector* MATH_Vec3NegInPlace(MATH_Vector* v)
{
    MATH_Vec3Neg(v, v);
    return v;
}

// out = a + (b - a) t; t outside 0..1 extrapolates.
inline void MATH_Vec3Lerp(MATH_Vector* out, const MATH_Vector* a, const MATH_Vector* b, float t)
{
    *out = {a->x + (b->x - a->x) * t, a->y + (b->y - a->y) * t, a->z + (b->z - a->z) * t};
}

// out = a + k b, each product rounded to a float before the addition.
inline void MATH_Vec3AddScaled(MATH_Vector* out, const MATH_Vector* a, const MATH_Vector* b, float k)
{
    const float px = b->x * k;
    const float py = b->y * k;
    const float pz = b->z * k;
    *out = {a->x + px, a->y + py, a->z + pz};
}

inline float MATH_Vec3Dot(const MATH_Vector* a, const MATH_Vector* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// The inputs are read before out is written, so out may be a or b.
inline MATH_Vector* MATH_Vec3Cross(MATH_Vector* out, const MATH_Vector* a, const MATH_Vector* b)
{
    const MATH_Vector r{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    *out = r;
    return out;
}
inline float MATH_Vec3LengthSq(const MATH_Vector* v)
{
    return MATH_Vec3Dot(v, v);
}
inline float MATH_Vec3Length(const MATH_Vector* v)
{
    return std::sqrt(MATH_Vec3LengthSq(v));
}

float MATH_Vec3Distance(const MATH_Vector* a, const MATH_Vector* b);
inline float MATH_Vec3DistanceSq(const MATH_Vector* a, const MATH_Vector* b)
{
    MATH_Vector d;
    MATH_Vec3Sub(&d, a, b);
    return MATH_Vec3LengthSq(&d);
}

// All three components zero, of either sign.
inline bool MATH_Vec3IsZero(const MATH_Vector* v)
{
    return v->x == 0.0f && v->y == 0.0f && v->z == 0.0f;
}

// v = v x (1 / length); a vector too short to have a direction becomes the zero vector.
inline void MATH_Vec3Normalize(MATH_Vector* v)
{
    // 1 / length of a zero vector would spread NaN through whatever the vector feeds.
    const float lengthSq = MATH_Vec3LengthSq(v);
    if (!(lengthSq > FLT_MIN))
    {
        *v = MATH_ZeroVector;
        return;
    }
    MATH_Vec3ScaleInPlace(v, 1.0f / std::sqrt(lengthSq));
}
// a when a <= b (a >= b for the maximum), else b: any comparison with NaN is false, so b is taken.
inline float MATH_FMin(float a, float b)
{
    return a <= b ? a : b;
}

inline float MATH_FMax(float a, float b)
{
    return a >= b ? a : b;
}

float MATH_FAbs(float x);
float MATH_Tan(float x);
// a + (b - a) r / 32767 with r from the C run-time generator: b itself can come out.
float MATH_RandRange(float a, float b);

// Copies the 80 bytes when the two differ.
void MATH_MatrixCopy(MATH_Matrix* dst, const MATH_Matrix* src);
// The 4 x 4 part becomes the identity and the not-identity bits are cleared.
MATH_Matrix* MATH_MatrixSetIdentity(MATH_Matrix* m);
// Copies the 3 x 3 part and adds the rotation bit when src has it; nothing else changes.
void MATH_MatrixCopyRotation(MATH_Matrix* dst, const MATH_Matrix* src);
// The same copy, then dst's scale column and translation become 0, its scale bit is cleared and the
// rotation bit set when src has it.
void MATH_MatrixCopyRotationOnly(MATH_Matrix* dst, const MATH_Matrix* src);
// The 3 x 3 part becomes the identity and the rotation bit is cleared.
MATH_Matrix* MATH_MatrixResetRotation(MATH_Matrix* m);
// Sets the translation row and the translation bit.
MATH_Matrix* MATH_SetTranslation(MATH_Matrix* m, const MATH_Vector* t);
