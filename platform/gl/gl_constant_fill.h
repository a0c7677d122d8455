// Draws that cover the whole of their target (the post passes' full-screen quads). One that only sets every
// pixel to one colour (a fill of a pixel shader constant) is a clear of the channels it writes: the same
// bytes for a fraction of the driver's work, which draws every pixel of the quad through the program. One
// that writes every pixel whatever it finds there needs none of the target's older pixels.
#pragma once

#include "platform/d3d9_rasteriser.h"

#include <vector>

// The constant register a pixel shader's one instruction moves unchanged into its colour output, and the
// values a def in the shader gives that register (`defined`); false for any other shader.
struct PLAT_GlMovedConstant
{
    int reg = -1;
    bool defined = false;
    float value[4] = {};
    bool clampedRead = false; // shader model 1 reads constants clamped to -1..1
};
bool PLAT_Gl_MovedConstant(const std::vector<DWORD>& tokens, PLAT_GlMovedConstant* out);

// True, with the colour (red, green, blue, alpha in 0..1), for a draw of two pre-transformed triangles
// that cover its whole target through a viewport of the whole target, by a pixel shader that moves one
// constant into its output, into an 8-bit A8R8G8B8 or X8R8G8B8 target, with nothing that tests, blends,
// fogs or culls; the constant's channels must be bytes exactly (the clear and the draw round alike).
bool PLAT_Gl_ConstantFill(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw, float colour[4]);

// True for a draw of two pre-transformed triangles that cover its whole target through a viewport of the whole
// target and write all four channels of every pixel there: nothing tests, blends or culls, and no pixel
// shader instruction can discard a pixel.
bool PLAT_Gl_WritesEveryPixel(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw);
