// stand-in: see boxtests.h.
#include "engine/collision/boxtests.h"

#include "engine/base/matrix.h"

// Working in the box's own space reduces the test to six comparisons; a point on a face counts as
// inside, a NaN coordinate as outside.
bool COL_PointInOrientedBox(const MATH_Vector* minimum, const MATH_Vector* maximum, const MATH_Vector* point,
                            const MATH_Matrix* matrix)
{
    MATH_Vector p;
    MATH_TransformPoint(&p, matrix, point);
    return p.x >= minimum->x && p.x <= maximum->x && p.y >= minimum->y && p.y <= maximum->y &&
           p.z >= minimum->z && p.z <= maximum->z;
}
