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

// Depth, blending, culling, colour mask, depth bias and fill mode from the render states; `depthBits` of
// the bound depth surface (0 without one).
void PLAT_Gl_ApplyRenderStates(const DWORD* renderStates, unsigned depthBits);
// Filters, addressing and border colour of a sampler object from a sampler's states; `levels` of the bound

void PLAT_Gl_ApplySamplerStates(unsigned sampler, const DWORD* samplerStates);
