// Tangent frames for per-pixel lighting: for every vertex of an element the directions in which u and v grow
// across the surface. Where faces sharing a vertex map the texture in directions that cannot be averaged the
// vertex is split, and the geometry keeps the added vertices for good; a later draw of the same element
// usually finds every corner in agreement and adds nothing.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

class PCDynVertexBuffer;
struct DISP_Element;
struct DISP_Geometry;

// The most vertices (the geometry's and the added ones) a frame build handles: the work arrays' size.
inline constexpr std::uint32_t PC_TANGENT_VERTICES = 15000;

// Where a frame build writes: per vertex the tangent, binormal and frame normal; the added vertices'
// positions, normals and colours.
struct PCTangentWork
{
    MATH_Vector* tangents;
    MATH_Vector* binormals;
    MATH_Vector* frameNormals;
    MATH_Vector* addedPositions;
    MATH_Vector* addedNormals;
    std::uint32_t* addedColours;
};

// The frames of element `elementIndex` of the geometry, whose normals are `normals` (one per vertex) and whose
// per-vertex colours are `colours` or null. Returns the number of vertices added, whose copies lie in the
// work's added arrays and which the element's faces now use; -1 (faces unchanged) when the vertices would pass
// PC_TANGENT_VERTICES.
int PCBuildTangentFrames(const DISP_Geometry* geometry, const MATH_Vector* normals, const std::uint32_t* colours,
                         std::uint32_t elementIndex, const PCTangentWork& work);

// Draws the element with vertices carrying its tangent frames (format 16), growing the geometry by the split
// vertices; null when nothing was drawn. An element whose frames cannot be built is drawn plainly.
PCDynVertexBuffer* PCDrawPerPixelElement(const DISP_Element* element, const MATH_Vector* vertices,
                                         const float* coordinates);
