// The meshes of the marker shapes before they become display geometries: a bounded vertex and triangle
// table that solids are appended to, each wound so that its faces look outward (counter-clockwise seen
// from outside), and its conversion into a one-element geometry with smooth normals.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct DISP_Geometry;

// The largest marker shape: the ring (60 vertices, 120 triangles).
inline constexpr int GFX_SHAPE_MAX_VERTICES = 64;
inline constexpr int GFX_SHAPE_MAX_TRIANGLES = 128;

struct GFX_ShapeMesh
{
    int vertexCount;
    int triangleCount;
    MATH_Vector vertices[GFX_SHAPE_MAX_VERTICES];
    std::uint32_t triangles[GFX_SHAPE_MAX_TRIANGLES][3];
    // Texture-coordinate indices per triangle corner; all 0 unless a builder sets them.
    std::uint16_t coordinates[GFX_SHAPE_MAX_TRIANGLES][3];
};

// The axis a solid built along z is turned onto (a cyclic exchange of the axes, so windings hold).
enum class GFX_ShapeAxis : std::uint8_t
{
    Z,
    X,
    Y
};

// Every append below refuses (returns false, the mesh unchanged) what would pass the table's bounds.

// Rings a (two poles included), segments n around z, radius r about centre; angles from the engine's
// sine table. n(a - 2) + 2 vertices, 2n(a - 2) triangles.
bool GFX_ShapeMesh_AddSphere(GFX_ShapeMesh* mesh, int rings, int segments, float radius, MATH_Vector centre);
// The cube's corner order spread over a box: corner i x 4 + j x 2 + k at (k, 1 - i, j) of the unit cube,
// where the box's own axes are along, across and up (right-handed). 8 vertices, 12 triangles.
bool GFX_ShapeMesh_AddHexahedron(GFX_ShapeMesh* mesh, MATH_Vector origin, MATH_Vector along, MATH_Vector across,
                                 MATH_Vector up);
// Major radius a in the xy plane, tube radius b; n around z, m around the tube. n x m vertices, 2nm
// triangles, wrapping both ways.
bool GFX_ShapeMesh_AddRing(GFX_ShapeMesh* mesh, float major, float tube, int around, int aroundTube);
// An n-sided prism along the axis from z0 to z1 (z0 < z1) through offset; caps closed by a fan of n - 2
// triangles, or around a centre vertex each with centreCaps.
bool GFX_ShapeMesh_AddPrism(GFX_ShapeMesh* mesh, GFX_ShapeAxis axis, int sides, float radius, float z0, float z1,
                            bool centreCaps, MATH_Vector offset);
// An n-sided cone along the axis with its base at zBase and its apex at zApex (either above the other);
// the base closed by a fan, or around a centre vertex with centreBase.
bool GFX_ShapeMesh_AddCone(GFX_ShapeMesh* mesh, GFX_ShapeAxis axis, int sides, float radius, float zBase, float zApex,
                           bool centreBase, MATH_Vector offset);
// A dart along the axis: an n-sided shaft from 0 to the neck closed at its foot, a point at the tip, and
// one flat two-sided vane per shaft edge reaching out to 'reach' at the neck. 3n + 1 vertices, 8n - 2
// triangles.
bool GFX_ShapeMesh_AddDart(GFX_ShapeMesh* mesh, GFX_ShapeAxis axis, int sides, float radius, float neck, float tip,
                           float reach);
// A flat regular n-gon facing +z about offset, its first corner at angle turn.
bool GFX_ShapeMesh_AddPolygon(GFX_ShapeMesh* mesh, int sides, float radius, float turn, MATH_Vector offset);
// A bar from (x0, y0) to (x1, y1) in the xy plane, half-width w, from z = 0 up to depth.
bool GFX_ShapeMesh_AddStroke(GFX_ShapeMesh* mesh, float x0, float y0, float x1, float y1, float halfWidth, float depth);

// A geometry with one element (material 0) holding the mesh's triangles, positions = vertices x factor,
// coordinateCount zeroed texture coordinates, and smooth normals. Reference count 0.
DISP_Geometry* GFX_ShapeMesh_ToGeometry(const GFX_ShapeMesh& mesh, float factor, std::uint32_t coordinateCount);
