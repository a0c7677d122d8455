// stand-in: the renderer's per-pixel lighting (tangent frames and the per-pixel passes) is not built yet:
// elements lit per pixel are drawn plainly.
#pragma once

struct DISP_Element;
struct MATH_Vector;

void PCDrawPerPixelElement(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates);
