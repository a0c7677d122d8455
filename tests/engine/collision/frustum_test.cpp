// The culling frustum over a perspective camera and an orthographic one.
#include "engine/collision/frustum.h"

#include "engine/base/matrix.h"
#include "engine/display/camera.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace frustum_test
{
// A camera at the origin looking along +y (row 2 of the view), with side planes at 45 degrees (or
// parallel to the axis for the orthographic one) in camera space (x right, y up, z forward).
DISP_Camera MakeCamera(bool perspective)
{
    DISP_Camera camera{};
    camera.placement = MATH_IdentityMatrix;
    const MATH_Vector right{1, 0, 0}, up{0, 0, 1}, forward{0, 1, 0}, at{0, 0, 0}, one{1, 1, 1};
    MATH_MatrixSet(&camera.placement, &right, &up, &forward, &at, &one, 0);
    MATH_MatrixUpdateFlags(&camera.placement);
    const float k = perspective ? 0.70710678f : 0.0f;
    const float c = perspective ? 0.70710678f : 1.0f;
    camera.sidePlanes[0] = {c, 0, k};  // left plane, normal to the right
    camera.sidePlanes[1] = {-c, 0, k}; // right plane
    camera.sidePlanes[2] = {0, c, k};  // bottom
    camera.sidePlanes[3] = {0, -c, k}; // top
    camera.flags = perspective ? DISP_CAMERA_PERSPECTIVE : 0;
    camera.orthoSize = 2.5f;
    camera.orthoScale = 2.0f;
    camera.worldToView = MATH_IdentityMatrix;
    MATH_Matrix inverse;
    MATH_MatrixTranspose3x3(&inverse, &camera.placement);
    inverse.flags = camera.placement.flags;
    camera.worldToView = inverse;
    camera.worldToView.m[3][0] = camera.worldToView.m[3][1] = camera.worldToView.m[3][2] = 0;
    return camera;
}

TEST(Frustum, BoxesAgainstPerspectiveAndOrthographicPlanes)
{
    const DISP_Camera perspective = MakeCamera(true);
    COL_Frustum_SetFromCamera(&perspective);
    struct Case
    {
        const char* name;
        MATH_Vector first, second;
        int culled;
        std::uint8_t visibility;
    };
    const Case cases[] = {
        {"in front", {-1, 9, -1}, {1, 11, 1}, 0, 0},
        {"behind", {-1, -11, -1}, {1, -9, 1}, 1, 0},
        {"touching the left plane from outside", {-20, 9, -1}, {-10, 11, 1}, 0, 2},
        {"beyond the left plane", {-20, 9, -1}, {-12, 11, 1}, 1, 0},
        {"straddling the axis plane", {-1, -1, -1}, {1, 1, 1}, 0, 3},
        {"straddling a side plane only", {5, 8, -1}, {12, 9, 1}, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::uint8_t visibility = 0xFF;
        EXPECT_EQ(COL_Frustum_TestBox(&c.first, &c.second, &visibility), c.culled);
        if (!c.culled)
        {
            EXPECT_EQ(visibility, c.visibility);
        }
        EXPECT_EQ(COL_Frustum_TestRelativeBox(&c.first, &c.second), c.culled);
    }
    // Spheres against the side planes only: 1.5 outside with radius 2 is kept, 2.5 outside is culled.
    const DISP_Camera ortho = MakeCamera(false);
    COL_Frustum save;
    COL_Frustum_Save(&save);
    COL_Frustum_SetFromCamera(&ortho);
    const MATH_Vector near{-1.5f, 5, 0}, far{-2.5f, 5, 0}, behind{0, -20, 0};
    EXPECT_EQ(COL_Frustum_TestSphere(&near, 2), 0);
    EXPECT_EQ(COL_Frustum_TestSphere(&far, 2), 1);
    EXPECT_EQ(COL_Frustum_TestSphere(&behind, 1), 0);
    // Offset -5: a box up to 5 outside a plane is kept.
    const MATH_Vector a{-4.9f, 5, -1}, b{-0.1f, 6, 1}, c{-7, 5, -1}, d{-5.1f, 6, 1};
    EXPECT_EQ(COL_Frustum_TestBox(&a, &b, nullptr), 0);
    EXPECT_EQ(COL_Frustum_TestBox(&c, &d, nullptr), 1);
    // Restored: the perspective answers again.
    COL_Frustum_Restore(&save);
    EXPECT_EQ(COL_Frustum_TestBox(&cases[3].first, &cases[3].second, nullptr), 1);
    EXPECT_EQ(COL_Frustum_TestBox(&cases[2].first, &cases[2].second, nullptr), 0);
}

TEST(Frustum, ObjectsByVolume)
{
    CollisionWorld scene;
    const DISP_Camera camera = MakeCamera(true);
    COL_Frustum_SetFromCamera(&camera);
    // A turned object's box is tested untransformed at its position.
    OBJ_GameObject* turned = scene.Add({}, Placement({0, 10, 0}, 0.7f), 1);
    EXPECT_EQ(COL_Frustum_TestObject(turned), 0);
    turned->matrices[0].m[3][1] = -10;
    EXPECT_EQ(COL_Frustum_TestObject(turned), 1);
    EXPECT_EQ(COL_Frustum_TestObjectBounds(turned), 1);
    // An empty volume is never culled.
    turned->volume->max = {0, 0, 0};
    EXPECT_EQ(COL_Frustum_TestObject(turned), 0);
    // A sphere volume, through the matrix without scale.
    turned->volume->min = {0, 0, 0};
    turned->volume->max = {1, 0, std::bit_cast<float>(0xFFFFFFFFu)};
    turned->matrices[0].m[3][0] = -30;
    turned->matrices[0].m[3][1] = 10;
    EXPECT_EQ(COL_Frustum_TestObject(turned), 1);
    EXPECT_EQ(COL_Frustum_TestObjectBounds(turned), 1);
    // A visual's visibility byte receives the cut bits.
    OBJ_GameObject* shown = OBJ_GameObject_Create(0x1000 | 0x4000);
    shown->volume->min = {-1, -1, -1};
    shown->volume->max = {1, 1, 1};
    shown->base->visual->visibility = 0xFF;
    EXPECT_EQ(COL_Frustum_TestObject(shown), 0);
    EXPECT_EQ(shown->base->visual->visibility, 3);
    OBJ_GameObject_Remove(shown, 0);
}

TEST(Frustum, BoxInCameraAgainstItsCorners)
{
    const DISP_Camera camera = MakeCamera(true);
    const MATH_Vector a{-1, -1, -1}, b{1, 1, 1};
    for (const MATH_Vector at : {MATH_Vector{0, 10, 0}, MATH_Vector{0, -10, 0}, MATH_Vector{-12, 10, 0},
                                 MATH_Vector{-10.5f, 10, 0}, MATH_Vector{0, 10, 20}})
    {
        MATH_Matrix m = Placement(at, 0.3f);
        // Direct: every corner in camera space, culled when all are behind or all outside one plane.
        MATH_Matrix toCamera;
        MATH_MatrixMul(&toCamera, &m, &camera.worldToView);
        bool allBehind = true;
        bool allOutside[4] = {true, true, true, true};
        for (int i = 0; i < 8; ++i)
        {
            const MATH_Vector corner{(i & 1 ? a : b).x, (i & 2 ? a : b).y, (i & 4 ? a : b).z};
            MATH_Vector c;
            MATH_TransformPoint(&c, &toCamera, &corner);
            allBehind = allBehind && c.z < 0;
            for (int s = 0; s < 4; ++s)
            {
                const MATH_Vector& n = camera.sidePlanes[s];
                allOutside[s] = allOutside[s] && n.x * c.x + n.y * c.y + n.z * c.z < 0;
            }
        }
        const bool culled = allBehind || allOutside[0] || allOutside[1] || allOutside[2] || allOutside[3];
        EXPECT_EQ(COL_Frustum_TestBoxInCamera(&a, &b, &m, &camera), culled ? 1 : 0)
            << at.x << "," << at.y << "," << at.z;
    }
}

} // namespace frustum_test
