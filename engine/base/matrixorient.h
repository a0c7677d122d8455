// Orientation from a sight and an up vector, and the orthonormalisers. An object looks along minus row 1
// (its sight); row 2 is its up. With clear set, the translation and the scale column become 0 and their
// bits are dropped; these operations set the rotation bit unless said otherwise.
#pragma once

#include "engine/base/mathtypes.h"

// row1 = -sight normalised, kept exactly; up (or the current row 2 when null) fixes the roll.
void MATH_MatrixSetSight(MATH_Matrix* m, const MATH_Vector* sight, const MATH_Vector* up, bool clear);
// row2 = up normalised, kept exactly; sight (or the current row 1 when null) fixes the heading.
void MATH_MatrixSetUp(MATH_Matrix* m, const MATH_Vector* sight, const MATH_Vector* up, bool clear);
void MATH_SetSight(MATH_Matrix* m, const MATH_Vector* sight, const MATH_Vector* up);
void MATH_SetUp(MATH_Matrix* m, const MATH_Vector* sight, const MATH_Vector* up);
// Row 1 for i = 1, row 2 for i = 2, else row 0.
void MATH_MatrixGetAxis(MATH_Vector* out, const MATH_Matrix* m, int i);
// Each keeps the direction of the named row; an exactly zero kept row becomes its unit axis.
void MATH_MatrixOrthonormalizeXY(MATH_Matrix* m, bool clear);
void MATH_MatrixOrthonormalizeYZ(MATH_Matrix* m, bool clear);
void MATH_MatrixOrthonormalizeKeepZ(MATH_Matrix* m, bool clear);
// Keeps row 0's direction; the flag word is left alone.
void MATH_MatrixOrthonormalizeKeepX(MATH_Matrix* m);
