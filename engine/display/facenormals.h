// The one walk behind both normal rebuilds of a geometry: the normals zeroed, each face's normal (from its
// three corner positions) added to its three vertices, then every normal normalised (a zero sum stays
// zero). Faces with an index past the vertices are passed over.
#pragma once

#include "engine/base/d3dxmath.h"
#include "engine/display/geometry.h"

#include <cstring>

template <class FaceNormal>
void DISP_Geometry_SumFaceNormals(DISP_Geometry* geometry, const MATH_Vector* positions, FaceNormal faceNormal)
{
    MATH_Vector* normals = geometry->normals;
    const std::uint32_t n = geometry->vertexCount;
    std::memset(normals, 0, n * sizeof(MATH_Vector));
    for (std::uint32_t e = 0; e < geometry->elementCount; ++e)
    {
        const DISP_Element& element = geometry->elements[e];
        for (std::uint32_t f = 0; element.faces && f < element.faceCount; ++f)
        {
            const std::uint16_t* v = element.faces[f].vertices;
            if (v[0] >= n || v[1] >= n || v[2] >= n)
            {
                continue;
            }
            const MATH_Vector face = faceNormal(positions[v[0]], positions[v[1]], positions[v[2]]);
            for (int k = 0; k < 3; ++k)
            {
                normals[v[k]].x += face.x;
                normals[v[k]].y += face.y;
                normals[v[k]].z += face.z;
            }
        }
    }
    for (std::uint32_t i = 0; i < n; ++i)
    {
        D3DXVec3Normalize(&normals[i], &normals[i]);
    }
}
