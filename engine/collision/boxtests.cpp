// stand-in: see boxtests.h.
#include "engine/collision/boxtests.h"

#include "engine/base/matrix.h"

#include <algorithm>

bool COL_PointInOrientedBox(const MATH_Vector* minimum, const MATH_Vector* maximum, const MATH_Vector* point,
                            const MATH_Matrix* matrix)
{
    MATH_Vector p;
    MATH_TransformPoint(&p, matrix, point);
    return p.x >= minimum->x && p.x <= maximum->x && p.y >= minimum->y && p.y <= maximum->y &&
           p.z >= minimum->z && p.z <= maximum->z;
}

bool COL_SegmentEntersOrientedBox(const MATH_Vector* minimum, const MATH_Vector* maximum,
                                  const MATH_Vector* start, const MATH_Vector* end, const MATH_Matrix* matrix)
{
    MATH_Vector a;
    MATH_Vector b;
    MATH_TransformPoint(&a, matrix, start);
    MATH_TransformPoint(&b, matrix, end);
    const float from[3] = {a.x, a.y, a.z};
    const float delta[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float low[3] = {minimum->x, minimum->y, minimum->z};
    const float high[3] = {maximum->x, maximum->y, maximum->z};
    float enter = 0.0f;
    float leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (delta[axis] == 0.0f)
        {
            if (from[axis] < low[axis] || from[axis] > high[axis])
            {
                return false;
            }
            continue;
        }
        float t0 = (low[axis] - from[axis]) / delta[axis];
        float t1 = (high[axis] - from[axis]) / delta[axis];
        if (t0 > t1)
        {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
        {
            return false;
        }
    }
    return true;
}
