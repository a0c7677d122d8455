// Scattered sprites: a material level whose texture is a descriptor texture covers its element with small
// quads instead of a textured surface. Texture space is cut into a grid of 32 x 32 cells per repeat; every
// grid point inside a triangle gets a quad at the matching surface point, jittered, lifted along the
// normal, sized and coloured from the vertices, cut by the view's side planes and faded with distance.
// Each quad goes to the driver as request 19, between requests 18 and 20.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct DISP_DisplayContext;
struct DISP_Element;
struct DISP_Geometry;
struct MAT_Level;

inline constexpr std::uint32_t MAT_REQUEST_SCATTER_BEGIN = 18;
inline constexpr std::uint32_t MAT_REQUEST_SCATTER_QUAD = 19;
inline constexpr std::uint32_t MAT_REQUEST_SCATTER_END = 20;
inline constexpr int MAT_SCATTER_GRID = 32;

// What request 19 carries: four corners in the object space of the matrix on top of the stack, and the
// quad's engine colour.
struct MAT_ScatterQuad
{
    MATH_Vector corners[4];
    std::uint32_t colour;
};

// Position 0-2, fade factor w 3, colour channels 4-7 (red, green, blue, alpha, each 0.9 x byte + 0.05),
// grid u and v 8-9, distance to the clipping plane 10.
struct MAT_ScatterVertex
{
    float v[11];
};

// The pass: nothing without normals; otherwise requests 18, one 19 per quad, and 20.
void MAT_DrawScatter(DISP_DisplayContext* context, DISP_Geometry* geometry, MAT_Level* level, DISP_Element* element);
// The three random tables (u jitter, v jitter, size), built once from 128 draws and mirrored; null
// before the first pass.
const float* MAT_ScatterTable(int which);
