// The gl backend's rasteriser: draws what the checked device accepted into OpenGL objects that mirror its
// surfaces, textures and buffers, on an offscreen OpenGL 3.3 core context of its own.
#pragma once

#include "platform/d3d9_rasteriser.h"

#include "platform/gl/gl_caps.h"

// Null when no OpenGL context can be made here.
std::unique_ptr<PLAT_D3DRasteriser> PLAT_Gl_MakeRasteriser();
// What the rasterisers' context can do; false when it cannot be made here. Needs no other thread to hold
// the context.
bool PLAT_Gl_DrawingFeatures(PLAT_GlContextFeatures* features);

// Without a window to show frames in, each rasteriser made afterwards presents by copying its copy of the
// back buffer into its copy of the front surface: the frames are never read back.
void PLAT_Gl_SetOffscreenPresentation(bool offscreen);

// Shows a presented frame in a window from the drawing context's colour texture `texture` (width x height,
// rows top first, without the gamma ramp), called with that context current on the presenting thread; the
// texture keeps the frame until the context's next commands change it.
using PLAT_GlFrameShow = void (*)(HWND window, unsigned texture, UINT width, UINT height, const D3DGAMMARAMP& gamma);
// With a window, each rasteriser made afterwards presents as offscreen and hands the front surface's copy
// to `show` (null: none), so that the frames are never read back in the presenting thread.
void PLAT_Gl_SetFrameShow(PLAT_GlFrameShow show);
