// The texture-coordinate modes of material levels whose texture is a descriptor texture, or whose mode is
// 10: each makes (or names) the coordinates an element is drawn with, in the frame work area's coordinate
// array, and sets the render-state bits that say how they are indexed.
#pragma once

#include <cstdint>

struct DISP_DisplayContext;
struct DISP_Geometry;

// Runs the operation of the mode (level flags bits 20-23) with the level's parameter. True when the draw
// has coordinates to transform on the processor (the work area's coordinate pointer).
bool MAT_RunCoordinateMode(std::uint32_t mode, DISP_DisplayContext* context, DISP_Geometry* geometry,
                           std::uint32_t parameter);
// Applies the level transform (u' = m00 u + m10 v + tu, v' = m01 u + m11 v + tv) to the first count
// pairs of the coordinate pointer, into the work array, which becomes the pointer. At most the work
// array's size.
void MAT_TransformCoordinates(DISP_DisplayContext* context, const float transform[6], std::uint32_t count);
