// stand-in: the collision layer's box tests are not built yet; these two compute what its services are
// to give the transition zones. The point and the segment are taken into the box's space through the
// matrix (the inverse of the box's placement), then tested against the box.
#pragma once

#include "engine/base/mathtypes.h"

bool COL_PointInOrientedBox(const MATH_Vector* minimum, const MATH_Vector* maximum, const MATH_Vector* point,
                            const MATH_Matrix* matrix);
// True when some point of the segment from start to end lies in the box.
bool COL_SegmentEntersOrientedBox(const MATH_Vector* minimum, const MATH_Vector* maximum,
                                  const MATH_Vector* start, const MATH_Vector* end, const MATH_Matrix* matrix);
