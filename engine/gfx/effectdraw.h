// What every effect kind uses to draw: the shared object drawn with chosen draw flags, the view's pixel
// rectangle, and view pixels turned into world points.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

// Draw flags every kind clears and sets around its draw.
inline constexpr std::uint32_t GFX_DRAW_CLEAR = 0x20 | 0x100;
inline constexpr std::uint32_t GFX_DRAW_SET = 0x800;

// Draws the shared object with the current draw flags' clear bits cleared and set bits set, then restores
// them. Nothing without a display context or a shared object.
void GFX_DrawSharedObject(std::uint32_t clear, std::uint32_t set);

struct GFX_ViewRect
{
    float left;
    float top;
    float width;
    float height;
};
GFX_ViewRect GFX_GetViewRect();
// A view pixel at a depth, as a world point through the display context's camera.
MATH_Vector GFX_ViewToWorld(float x, float y, float depth);
// Turns the first n vertices of the shared geometry from view pixels with depth into world points, with
// the camera's perspective bit cleared for the conversion.
void GFX_SharedViewPixelsToWorld(int n);
// Writes an element's triangles (three vertex indices, then three texture indices each), its count and its
// sub-material into the shared geometry.
using GFX_Triangle = std::uint16_t[6];
void GFX_SetSharedTriangles(int element, const GFX_Triangle* triangles, int count, std::uint32_t material);

// The camera's place in the world: its position and its right, up and sight axes.
struct GFX_CameraAxes
{
    MATH_Vector position;
    MATH_Vector right;
    MATH_Vector up;
    MATH_Vector sight;
};
GFX_CameraAxes GFX_GetCameraAxes();

// Sizes the shared geometry for separate quads: four vertices each, the texture coordinates (0,0), (1,0),
// (1,1), (0,1), triangles (0,1,2) and (2,3,0) per quad, sub-material 0. False when refused.
bool GFX_ReserveQuads(std::int32_t quads);
// Quad q's four corners, all with one colour.
void GFX_SetQuad(std::int32_t q, const MATH_Vector* corners, std::uint32_t colour);
// One quad of one colour and sub-material, drawn with the draw flags `clear` cleared and GFX_DRAW_SET set.
void GFX_DrawQuad(const MATH_Vector* corners, std::uint32_t colour, std::int32_t subMaterial, std::uint32_t clear);
