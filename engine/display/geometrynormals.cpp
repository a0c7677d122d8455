/*
 * Hands DISP_Geometry_SumFaceNormals a callback that turns three corners into a unit face normal,
 * so a face's area has no influence on the vector passed back.
 */
#include "engine/base/vec3.h"
#include "engine/display/facenormals.h"

void DISP_Geometry_AverageFaceNormals(DISP_Geometry* geometry)
{
    if (!geometry->normals || !geometry->positions)
    {
        return;
    }
    DISP_Geometry_SumFaceNormals(geometry, geometry->positions,
                                 [](const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& c)
                                 {
                                     MATH_Vector ab;
                                     MATH_Vector ac;
                                     MATH_Vec3Sub(&ab, &a, &b);
                                     MATH_Vec3Sub(&ac, &a, &c);
                                     MATH_Vector face;
                                     // Both edges are differences with a on the same side, so
                                     // their signs cancel and the corner order alone decides which
                                     // way the normal points.
                                     MATH_Vec3Cross(&face, &ab, &ac);
                                     // A face without area gives (0, 0, 0), which adds nothing.
                                     return *D3DXVec3Normalize(&face, &face);
                                 });
}
