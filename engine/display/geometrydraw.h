// Drawing a geometry (the geometry type's Render): deferral of transparent objects, skinning, normals,
// the colour array, the lights, fog, the vertex streams, and the elements (opaque first), sprite lists and
// overlay material. The frame work area bounds every processor path: a geometry with more vertices than it
// holds is drawn from its hardware buffers only, or not at all.
#pragma once

#include "engine/base/mathtypes.h"

struct DISP_DisplayContext;
struct DISP_Geometry;
struct OBJ_GameObject;
struct OBJ_Visual;

void DISP_Geometry_Render(OBJ_GameObject* object);
// Points the work area's current colour array at the visual's colours (render flag 0x40) or fills it from
// them, or zeroes it, for the geometry's vertices.
void DISP_Geometry_ChooseColours(DISP_DisplayContext* context, DISP_Geometry* geometry, OBJ_Visual* visual);
// Face normals summed into the vertex normals and normalised; nothing for an element set's draw or a
// geometry without normals.
void DISP_Geometry_ComputeNormals(DISP_Geometry* geometry, const MATH_Vector* positions);
// Fog request 1 with the entry of the visual's fog volume, else with the view's current entry; none when
// that index is -1.
void DISP_SendObjectFog(DISP_DisplayContext* context, const OBJ_Visual* visual);
// The normals of the geometry being drawn, null when it has none.
const MATH_Vector* DISP_CurrentNormals(const DISP_DisplayContext* context);
