// Copies a texture's level into the bound draw framebuffer pixel for pixel, as one draw over the viewport:
// the software rasteriser queues it behind the draws before it, where a blit of the same size waits for
// them all. Needs a current OpenGL 3.3 core context.
#pragma once

class PLAT_GlCopyPass
{
public:
    PLAT_GlCopyPass();
    ~PLAT_GlCopyPass();
    PLAT_GlCopyPass(const PLAT_GlCopyPass&) = delete;
    PLAT_GlCopyPass& operator=(const PLAT_GlCopyPass&) = delete;

    // Each pixel of a viewport of width x height at the origin takes the texel at its own position, as
    // sampling returns it; the pass state (PLAT_Gl_SetPassState) is set for the copy and left so. The texture is bound
    // on `unit`.
    void Draw(unsigned texture, int width, int height, unsigned unit);

private:
    unsigned program_ = 0;
    unsigned vertexArray_ = 0;
    unsigned sampler_ = 0;
    int source_ = -1;
};
