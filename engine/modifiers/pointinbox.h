// The point-in-box tests that the collision pass, the zone queries and the modifiers share. Every bound
// is inclusive.
#pragma once

#include "engine/base/mathtypes.h"

// Per axis, a coordinate may lie outside the box by no more than the tolerance. In line, as the exact
// form: both run once per candidate in the broad tests of queries and passes.
inline int COL_PointInBox(const MATH_Vector* point, float tolerance, const MATH_Vector* min, const MATH_Vector* max)
{
    return point->x >= min->x - tolerance && point->x <= max->x + tolerance && point->y >= min->y - tolerance &&
           point->y <= max->y + tolerance && point->z >= min->z - tolerance && point->z <= max->z + tolerance;
}
inline int COL_PointInBoxExact(const MATH_Vector* min, const MATH_Vector* max, const MATH_Vector* point)
{
    return point->x >= min->x && point->x <= max->x && point->y >= min->y && point->y <= max->y && point->z >= min->z &&
           point->z <= max->z;
}
// The point transformed by the matrix first.
int COL_PointInBoxTransformed(const MATH_Vector* min, const MATH_Vector* max, const MATH_Vector* point,
                              const MATH_Matrix* matrix);
// The point brought into the matrix's frame first.
int COL_PointInBoxInverse(const MATH_Vector* min, const MATH_Vector* max, const MATH_Matrix* matrix,
                          const MATH_Vector* point);
