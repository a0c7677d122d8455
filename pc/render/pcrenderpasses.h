// stand-in: the renderer's shadow maps and per-pixel lighting passes are not built yet: the shadow manager
// keeps nothing, no object casts or receives a shadow, and elements lit per pixel are drawn plainly.
#pragma once

#include "platform/d3d9.h"

#include <cstdint>

class PCIndexList;
struct DISP_Element;
struct MATH_Vector;

class PCShadowManager
{
public:
    void Init(IDirect3DDevice9* device);
};

// An element lit per pixel (tangent frames and the per-pixel passes): drawn plainly.
void PCDrawPerPixelElement(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates);

extern PCShadowManager g_PCShadowManager;
