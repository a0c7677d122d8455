// stand-in: the display context does not yet say which geometry it draws: the normals of the geometry
// being drawn are none.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/geometry.h"

#include <cstdint>

struct DISP_DisplayContext;

// The normals of the current graphic object's geometry, null when it has none.
const MATH_Vector* DISP_CurrentNormals(const DISP_DisplayContext* context);
