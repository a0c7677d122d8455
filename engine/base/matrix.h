// Matrix scale, products, inverses, flags and vector transforms. The products, the inverses and
// MATH_MatrixTranspose3x3 write a matrix distinct from their inputs; the element-wise operations may
// write over their input; vectors may be transformed in place.
#pragma once

#include "engine/base/mathtypes.h"

// Scale.
// With the scale bit: (s0, s1, s2); else (1, 1, 1).
void MATH_MatrixGetScale(MATH_Vector* out, const MATH_Matrix* m);
// (1, 1, 1) or (0, 0, 0) (within 0.0001) clears the scale column and bit; anything else is stored.
void MATH_MatrixSetScale(MATH_Matrix* m, const MATH_Vector* s);
void MATH_MatrixSetUniformScale(MATH_Matrix* m, float k);
float MATH_MatrixGetMaxScale(const MATH_Matrix* m);
// Multiplies the scale into rows 0-2 and clears it; w becomes 1.
void MATH_MatrixExpandScale(MATH_Matrix* dst, const MATH_Matrix* src);
// Lengths of rows 0-2, rounded to multiples of 0.0001.
void MATH_MatrixExtractScale(MATH_Vector* out, const MATH_Matrix* m);
void MATH_MatrixScaleRows(MATH_Matrix* dst, const MATH_Matrix* src, const MATH_Vector* s);
void MATH_Matrix3x3Scale(MATH_Matrix* dst, const MATH_Matrix* src, float k);
// Each component rounded to the nearest multiple of 0.0001 (ties to even, in double precision).
void MATH_Vec3Round4(MATH_Vector* v);

// Products and inverses.
// out = a x b (apply a, then b), scale carried through; a and b are never written.
void MATH_MatrixMul(MATH_Matrix* out, const MATH_Matrix* a, const MATH_Matrix* b);
void MATH_MatrixMul3x3(MATH_Matrix* out, const MATH_Matrix* a, const MATH_Matrix* b, bool merge);
// Exact for rigid matrices and uniform scale.
void MATH_MatrixInvert(MATH_Matrix* out, const MATH_Matrix* m);
// General inverse of the 3 x 3 part; m must be invertible.
void MATH_Matrix3x3Inverse(MATH_Matrix* out, const MATH_Matrix* m);
// The same for a matrix that may be singular: false, and out untouched, when its determinant is zero,
// not finite or too small to invert.
bool MATH_Matrix3x3TryInverse(MATH_Matrix* out, const MATH_Matrix* m);
void MATH_MatrixTranspose3x3(MATH_Matrix* out, const MATH_Matrix* m);
void MATH_MatrixTranspose3x3InPlace(MATH_Matrix* m);
void MATH_MatrixSet(MATH_Matrix* m, const MATH_Vector* row0, const MATH_Vector* row1, const MATH_Vector* row2,
                    const MATH_Vector* translation, const MATH_Vector* scale, std::uint32_t flags);
// The flags that m's content calls for; may snap the 3 x 3 to the identity or re-orthonormalise it,
// but leaves the flag word alone.
std::uint32_t MATH_MatrixComputeFlags(MATH_Matrix* m);
void MATH_MatrixUpdateFlags(MATH_Matrix* m);

// Vectors through matrices (out may be the input).
void MATH_TransformVector(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* v);
void MATH_RotateVector(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* v);
void MATH_RotateVectorThunk(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* v);
void MATH_TransformPoint(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* p);
// MATH_TransformPoint over n points in one call, for loops over point arrays (out may be in).
void MATH_TransformPoints(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* in, std::int32_t n);
void MATH_TransformPointNoScale(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* p);
void MATH_InverseRotateVector(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* v);
void MATH_InverseTransformPoint(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* p);
