// The rest positions a geometry can carry for its object's bone matrices, entry i for matrix i. Few
// geometries have them, so they are kept beside the geometry record, keyed by it, and dropped when its
// contents are freed.
#pragma once

#include "engine/base/mathtypes.h"

#include <vector>

struct DISP_Geometry;

void DISP_SetRestPositions(const DISP_Geometry* geometry, std::vector<MATH_Vector> positions);
// A copy of the geometry's table; empty without one.
std::vector<MATH_Vector> DISP_GetRestPositions(const DISP_Geometry* geometry);
void DISP_DropRestPositions(const DISP_Geometry* geometry);
