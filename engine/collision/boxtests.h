// stand-in: the collision layer's oriented-box point test is not built yet; this computes what its service
// is to give the transition zones: the point taken into the box's space through the matrix (the inverse
// of the box's placement), then tested against the box.
#pragma once

#include "engine/base/mathtypes.h"

bool COL_PointInOrientedBox(const MATH_Vector* minimum, const MATH_Vector* maximum, const MATH_Vector* point,
                            const MATH_Matrix* matrix);
