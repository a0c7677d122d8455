#include "engine/modifiers/pointinbox.h"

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
