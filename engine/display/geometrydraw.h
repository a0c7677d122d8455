// stand-in: geometry drawing is not built yet; only its normal computation, which the renderer's per-pixel
// path needs for geometries without normals.
#pragma once

#include "engine/base/mathtypes.h"

struct DISP_Geometry;

// Face normals summed into the vertex normals and normalised; nothing for an element set's draw or a
// geometry without normals.
void DISP_Geometry_ComputeNormals(DISP_Geometry* geometry, const MATH_Vector* positions);
