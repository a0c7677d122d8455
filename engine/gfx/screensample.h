// The visibility samples of the glows and the light burst: the pixel bounds samples must fall in, points
// between world, view and screen space, and one sample that asks the driver for the scene depth under a
// pixel (request 27).
#pragma once

#include "engine/base/mathtypes.h"

struct GFX_SampleBounds
{
    float left;
    float top;
    float right;
    float bottom;
};

// The view's rectangle cut to the screen.
GFX_SampleBounds GFX_GetSampleBounds();
// Through the camera's current matrix (the effects pass loads the base transform).
MATH_Vector GFX_WorldToView(const MATH_Vector& world);
// x and y in screen pixels, rows counted downward as the picture is; z the projected depth (negative behind
// the camera).
MATH_Vector GFX_ProjectViewPoint(const MATH_Vector& view);
// Whether a point at view depth `depth` shows at a screen pixel. Outside the bounds it is hidden. The
// driver's answer becomes the process-wide depth threshold and the point shows when not deeper than it;
// a request the driver does not answer counts as visible.
bool GFX_SampleVisible(const GFX_SampleBounds& bounds, float x, float y, float depth);
// The scene depth of the last answered request.
float GFX_DepthThreshold();
