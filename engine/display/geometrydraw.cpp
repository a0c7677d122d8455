// stand-in: see geometrydraw.h.
#include "engine/display/geometrydraw.h"

#include "engine/base/d3dxmath.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kMirrored = 0x8000;
} // namespace

void DISP_Geometry_ComputeNormals(DISP_Geometry* geometry, const MATH_Vector* positions)
{
    if (geometry->header.type->index == DISP_TYPE_ELEMENT_SET || !geometry->normals || !positions)
    {
        return;
    }
    MATH_Vector* normals = geometry->normals;
    const std::uint32_t n = geometry->vertexCount;
    std::memset(normals, 0, n * sizeof(MATH_Vector));
    const bool mirrored = DISP_CurrentContext && (DISP_CurrentContext->currentRenderFlags & kMirrored);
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
            const MATH_Vector& a = positions[v[0]];
            const MATH_Vector& b = positions[v[1]];
            const MATH_Vector& c = positions[v[2]];
            const float e1x = mirrored ? b.x - a.x : a.x - b.x;
            const float e2x = mirrored ? c.x - a.x : a.x - c.x;
            const MATH_Vector face{(a.z - c.z) * (a.y - b.y) - (a.y - c.y) * (a.z - b.z),
                                   e2x * (a.z - b.z) - e1x * (a.z - c.z), e1x * (a.y - c.y) - e2x * (a.y - b.y)};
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
