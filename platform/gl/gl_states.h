// Direct3D 9 render and sampler states in OpenGL terms: one function per kind of value, and the whole
// fixed pipeline state of a draw applied at once.
#pragma once

#include "platform/d3d9types.h"

unsigned PLAT_Gl_Compare(DWORD func);
unsigned PLAT_Gl_BlendFactor(DWORD blend);
unsigned PLAT_Gl_BlendOp(DWORD op);
unsigned PLAT_Gl_Address(DWORD address);
unsigned PLAT_Gl_Primitive(D3DPRIMITIVETYPE type);
// Red, green, blue and alpha in 0..1 of a D3DCOLOR.
void PLAT_Gl_Colour(D3DCOLOR colour, float out[4]);

// Depth, blending, culling, colour mask, depth bias and fill mode from the render states, made in GL only
// where they changed since the last draw (every GL state change costs the driver work at the next draw).
class PLAT_GlRenderStates
{
public:
    // `depthBits` of the bound depth surface (0 without one).
    void Apply(const DWORD* renderStates, unsigned depthBits);
    // After something else changed GL's state (a clear): everything is made again at the next Apply.
    void Forget() { known_ = false; }

private:
    bool known_ = false;
    DWORD last_[PLAT_D3D_RENDERSTATE_COUNT] = {};
    unsigned lastDepthBits_ = 0;
};
// Filters, addressing and border colour of a sampler object from a sampler's states; `nearest`: both
// filters take the nearest texel of the level sampled, whatever the states say.
void PLAT_Gl_ApplySamplerStates(unsigned sampler, const DWORD* samplerStates, bool nearest);
