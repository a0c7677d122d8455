// The authored marker meshes: the table meshes (shapes 3-5, 8-12 and 28) and the glyph set (shapes
// 13-27), each written into a shape mesh in table units, which the library multiplies by 2 x scale.
#pragma once

struct GFX_ShapeMesh;

inline constexpr int GFX_GLYPH_COUNT = 15;

// Table mesh of marker shape index (3, 4, 5, 8, 9, 10, 11, 12 or 28); false for any other index.
bool GFX_ShapeTable(int shape, GFX_ShapeMesh* mesh);
// Glyph n (0-14): 0 a small marker, 1-10 the digits 0-9, then X, Y, Z and +, about 0.2 x 0.325 table
// units; false for any other n.
bool GFX_GlyphTable(int glyph, GFX_ShapeMesh* mesh);
