/*
 * Brings a point through a matrix or its inverse and then applies the exact box test, so the box
 * itself stays axis-aligned.
 */
#include "engine/modifiers/pointinbox.h"

#include "engine/base/matrix.h"

int COL_PointInBoxTransformed(const MATH_Vector* min, const MATH_Vector* max, const MATH_Vector* point,
                              const MATH_Matrix* matrix)
{
    MATH_Vector p;
    MATH_TransformPoint(&p, matrix, point);
    return COL_PointInBoxExact(min, max, &p);
}

// Matrix and point come in the opposite order to the function above.
int COL_PointInBoxInverse(const MATH_Vector* min, const MATH_Vector* max, const MATH_Matrix* matrix,
                          const MATH_Vector* point)
{
    MATH_Vector p;
    MATH_InverseTransformPoint(&p, matrix, point);
    return COL_PointInBoxExact(min, max, &p);
}
