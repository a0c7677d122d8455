// Three-float vector arithmetic and the matrix copy helpers that every subsystem calls.
#pragma once

#include "engine/base/mathtypes.h"

MATH_Vector* MATH_Vec3AddTo(MATH_Vector* a, const MATH_Vector* b);
void MATH_Vec3Sub(MATH_Vector* out, const MATH_Vector* a, const MATH_Vector* b);
void MATH_Vec3Scale(MATH_Vector* out, const MATH_Vector* v, float k);
MATH_Vector* MATH_Vec3ScaleInPlace(MATH_Vector* v, float k);
void MATH_Vec3Neg(MATH_Vector* out, const MATH_Vector* v);
// out = a + (b - a) t; t outside 0..1 extrapolates.
void MATH_Vec3Lerp(MATH_Vector* out, const MATH_Vector* a, const MATH_Vector* b, float t);
// out = a + k b, each product rounded to a float before the addition.
void MATH_Vec3AddScaled(MATH_Vector* out, const MATH_Vector* a, const MATH_Vector* b, float k);
float MATH_Vec3Dot(const MATH_Vector* a, const MATH_Vector* b);
// The inputs are read before out is written, so out may be a or b.
MATH_Vector* MATH_Vec3Cross(MATH_Vector* out, const MATH_Vector* a, const MATH_Vector* b);
float MATH_Vec3Length(const MATH_Vector* v);
float MATH_Vec3LengthSq(const MATH_Vector* v);
// v = v x (1 / length); a vector too short to have a direction becomes the zero vector.
void MATH_Vec3Normalize(MATH_Vector* v);
float MATH_FMin(float a, float b);

// Copies the 80 bytes when the two differ.
void MATH_MatrixCopy(MATH_Matrix* dst, const MATH_Matrix* src);
// The 4 x 4 part becomes the identity and the not-identity bits are cleared.
MATH_Matrix* MATH_MatrixSetIdentity(MATH_Matrix* m);
// Copies the 3 x 3 part and adds the rotation bit when src has it; nothing else changes.
void MATH_MatrixCopyRotation(MATH_Matrix* dst, const MATH_Matrix* src);
// The same copy, then dst's scale column and translation become 0, its scale bit is cleared and the
// rotation bit set when src has it.
void MATH_MatrixCopyRotationOnly(MATH_Matrix* dst, const MATH_Matrix* src);
// Sets the translation row and the translation bit.
MATH_Matrix* MATH_SetTranslation(MATH_Matrix* m, const MATH_Vector* t);
