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
