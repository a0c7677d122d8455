// The one read beside the Direct3D 9-shaped API, which cannot lock a depth surface: the scene depth of the
// device's current depth-stencil surface, for effects that must know whether a point is hidden.
#pragma once

#include "platform/d3d9.h"

#include <vector>

struct PLAT_D3DDepthImage
{
    UINT width = 0;
    UINT height = 0;
    std::vector<float> depths; // window depth, 0 near to 1 far; rows top first
};

// False when the device rasterises nothing (the headless backend), has no depth surface, or the read
// fails.
bool PLAT_D3D_ReadDepth(IDirect3DDevice9* device, PLAT_D3DDepthImage* out);
