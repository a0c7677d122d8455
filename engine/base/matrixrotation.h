// Rotation builders, quaternion <-> matrix and rotations in place. With clear set, a builder also
// zeroes the translation and the scale column and drops their bits; every operation here sets the
// rotation bit.
#pragma once

#include "engine/base/mathtypes.h"

void MATH_MatrixRotationX(MATH_Matrix* m, float a, bool clear);
void MATH_MatrixRotationY(MATH_Matrix* m, float a, bool clear);
void MATH_MatrixRotationZ(MATH_Matrix* m, float a, bool clear);
// Rotation by a about a unit axis; the quaternion used is written to q when q is not null.
void MATH_MatrixFromAxisAngle(MATH_Matrix* m, const MATH_Vector* axis, float a, MATH_Quaternion* q, bool clear);
// The same rotation about a point: translation = point - point x R; sets the translation bit.
void MATH_MatrixFromAxisAngleAtPoint(MATH_Matrix* m, const MATH_Vector* point, const MATH_Vector* axis, float a,
                                     MATH_Quaternion* q, bool clearScale);
// The 3 x 3 part from a unit quaternion; the scale is dropped, the translation kept.
void MATH_MatrixFromQuaternion(MATH_Matrix* m, const MATH_Quaternion* q);
void MATH_QuaternionFromMatrix(MATH_Quaternion* out, const MATH_Matrix* m);

// m = m x Rotation(a): turns about the world axis.
void MATH_MatrixRotateGlobalX(MATH_Matrix* m, float a);
void MATH_MatrixRotateGlobalY(MATH_Matrix* m, float a);
void MATH_MatrixRotateGlobalZ(MATH_Matrix* m, float a);
// m = Rotation(a) x m: turns about the matrix's own axis.
void MATH_MatrixRotateLocalX(MATH_Matrix* m, float a);
void MATH_MatrixRotateLocalY(MATH_Matrix* m, float a);
void MATH_MatrixRotateLocalZ(MATH_Matrix* m, float a);
