// Which texture units of a pre-transformed draw take one texel per pixel, each pixel centre on a texel
// centre (the post passes' copies of a target into one of its size): bilinear filtering returns the texel
// itself there, so the driver may take the nearest texel, which costs it about half as much per pixel.
#pragma once

#include "platform/d3d9_rasteriser.h"

#include <cstdint>
#include <string>

// Per texture unit, the coordinate sets a fragment program samples it at as they are interpolated (bit K:
// T[K].xy unchanged), and bit 8 when it also samples the unit at anything else (a projected, bumped or
// computed coordinate). `stageColour` is the program's StageColour() body; `projected` the key's bits.
struct PLAT_GlSampledSets
{
    static constexpr std::uint16_t kOther = 1u << 8;
    std::uint16_t units[8] = {};
};
PLAT_GlSampledSets PLAT_Gl_SampledSets(const std::string& stageColour, DWORD projected);

// Bit per unit whose texture the draw samples texel for pixel (all of its coordinate sets); 0 for a draw
// that is not of pre-transformed triangles with one reciprocal w, or whose vertices cannot be read.
unsigned PLAT_Gl_TexelForPixelUnits(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw,
                                    const PLAT_GlSampledSets& sampled);
