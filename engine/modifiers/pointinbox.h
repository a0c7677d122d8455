// The grown-box point test that the collision pass, the zone queries and the modifiers share.
#pragma once

#include "engine/base/mathtypes.h"

// 1 when on every axis the point lies in the box or outside it by no more than the tolerance (a distance
// equal to the tolerance still counts), else 0.
int COL_PointInBox(const MATH_Vector* point, float tolerance, const MATH_Vector* min, const MATH_Vector* max);
