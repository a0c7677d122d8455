// The point-in-box tests that the collision pass, the zone queries and the modifiers share. Every bound
// is inclusive.
#pragma once

#include "engine/base/mathtypes.h"

// Per axis, a coordinate may lie outside the box by no more than the tolerance.
int COL_PointInBox(const MATH_Vector* point, float tolerance, const MATH_Vector* min, const MATH_Vector* max);
int COL_PointInBoxExact(const MATH_Vector* min, const MATH_Vector* max, const MATH_Vector* point);
// The point transformed by the matrix first.
int COL_PointInBoxTransformed(const MATH_Vector* min, const MATH_Vector* max, const MATH_Vector* point,
                              const MATH_Matrix* matrix);
// The point brought into the matrix's frame first.
int COL_PointInBoxInverse(const MATH_Vector* min, const MATH_Vector* max, const MATH_Matrix* matrix,
                          const MATH_Vector* point);
