// Zone lights: fog-volume lights that the world's view pass files into the view's fog table. A zone
// light's zone is its object's bounding box, or the points of its fog volume when it has some.
#pragma once

#include "engine/base/mathtypes.h"

struct DISP_Camera;
struct OBJ_GameObject;

// The light object's box relative to its position (the box around its sphere or cylinder); false, and
// nothing written, without a volume.
bool DISP_ZoneLightBox(const OBJ_GameObject* light, MATH_Vector* min, MATH_Vector* max);
// The product of the box's extents; 0 without a volume.
float DISP_ZoneLightVolume(const OBJ_GameObject* light);
// The light's fog volume lists points (at most 8), relative to its position.
bool DISP_LightHasZonePoints(const OBJ_GameObject* light);
// The camera's distance to the light's box, 0 inside it (and for a light without a volume).
float DISP_LightBoxDistance(const DISP_Camera* camera, const OBJ_GameObject* light);
// The camera's distance to the nearest of the light's zone points; its box distance without points.
float DISP_LightZoneDistance(const DISP_Camera* camera, const OBJ_GameObject* light);
