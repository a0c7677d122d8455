#include "engine/base/d3dxmath.h"
#include "engine/base/vec3.h"
#include "engine/display/geometry.h"

#include <cstring>

namespace
{
bool AnyNonZero(const MATH_Vector& n)
{
    // -0 counts as zero.
    return n.x != 0.0f || n.y != 0.0f || n.z != 0.0f;
}
} // namespace

void DISP_Geometry_AverageFaceNormals(DISP_Geometry* geometry)
{
    MATH_Vector* normals = geometry->normals;
    const std::uint32_t n = geometry->vertexCount;
    if (!normals || !geometry->positions)
    {
        return;
    }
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
            MATH_Vector ab;
            MATH_Vector ac;
            MATH_Vec3Sub(&ab, &geometry->positions[v[0]], &geometry->positions[v[1]]);
            MATH_Vec3Sub(&ac, &geometry->positions[v[0]], &geometry->positions[v[2]]);
            MATH_Vector face;
            MATH_Vec3Cross(&face, &ab, &ac);
            if (!AnyNonZero(face))
            {
                continue;
            }
            D3DXVec3Normalize(&face, &face);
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
        if (AnyNonZero(normals[i]))
        {
            D3DXVec3Normalize(&normals[i], &normals[i]);
        }
        else
        {
            normals[i] = {0.0f, 0.0f, 0.0f};
        }
    }
}
