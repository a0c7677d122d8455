#include "engine/modifiers/pointinbox.h"

#include "engine/base/matrix.h"

int COL_PointInBox(const MATH_Vector* point, float tolerance, const MATH_Vector* min, const MATH_Vector* max)
{
    const float p[3] = {point->x, point->y, point->z};
    const float lo[3] = {min->x, min->y, min->z};
    const float hi[3] = {max->x, max->y, max->z};
    for (int i = 0; i < 3; ++i)
    {
        if (!(p[i] >= lo[i] - tolerance && p[i] <= hi[i] + tolerance))
        {
            return 0;
        }
    }
    return 1;
}

int COL_PointInBoxExact(const MATH_Vector* min, const MATH_Vector* max, const MATH_Vector* point)
{
    return point->x >= min->x && point->x <= max->x && point->y >= min->y && point->y <= max->y &&
           point->z >= min->z && point->z <= max->z;
}

int COL_PointInBoxTransformed(const MATH_Vector* min, const MATH_Vector* max, const MATH_Vector* point,
                              const MATH_Matrix* matrix)
{
    MATH_Vector p;
    MATH_TransformPoint(&p, matrix, point);
    return COL_PointInBoxExact(min, max, &p);
}

int COL_PointInBoxInverse(const MATH_Vector* min, const MATH_Vector* max, const MATH_Matrix* matrix,
                          const MATH_Vector* point)
{
    MATH_Vector p;
    MATH_InverseTransformPoint(&p, matrix, point);
    return COL_PointInBoxExact(min, max, &p);
}
