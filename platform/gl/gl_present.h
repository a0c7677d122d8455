// The last pass of a presented frame: A8R8G8B8 rows, or a texture of the frame (top row first either way),
// drawn over the whole viewport of the bound draw framebuffer, each channel looked up in the gamma ramp.
// Needs a current OpenGL 3.3 core context.
#pragma once

#include "platform/d3d9types.h"

class PLAT_GlPresentPass
{
public:
    PLAT_GlPresentPass();
    ~PLAT_GlPresentPass();
    PLAT_GlPresentPass(const PLAT_GlPresentPass&) = delete;
    PLAT_GlPresentPass& operator=(const PLAT_GlPresentPass&) = delete;

    // A ramp of all zeros (never set) counts as the identity.
    void Draw(const BYTE* pixels, UINT width, UINT height, const D3DGAMMARAMP& gamma, int viewportWidth,
              int viewportHeight);
    // From the frame's texture.
    void Draw(unsigned texture, const D3DGAMMARAMP& gamma, int viewportWidth, int viewportHeight);

private:
    unsigned program_ = 0;
    unsigned vertexArray_ = 0;
    unsigned frame_ = 0;
    unsigned ramp_ = 0;
    unsigned sampler_ = 0;
};
