/*
 * Checks the display camera and its matrix stack against numbers worked out by hand. The
 * projection tests set up a camera, compute its projection for a screen size, and then compare the
 * results or send points to the screen and back. Placement, the view matrix and the distances to
 * an object's volume are tested on separate cameras. The stack tests follow the product of pushed
 * matrices, the depth limit and the return to the base. MATH_Init has to run before the projection
 * and box distance work, and a camera is initialised before its fields are changed.
 */
#include "engine/display/camera.h"

#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/display/matrixstack.h"
#include "engine/world/gameobject.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace camera_test
{
// One case: the inputs up to the screen size, then the expected results.
struct ProjectionRow
{
    const char* name;
    std::uint32_t fit;
    std::int32_t aspectIndex;
    float customAspect;
    bool perspective;
    // Used for both the width and the height fraction. It scales the focal lengths, not the view
    // size: with 0 the view stays 640 x 480 while both focal lengths are 0.
    float fraction;
    std::int32_t width, height;
    float viewWidth, viewHeight, focalX, focalY, centreX, centreY;
};

// The shrink row traced: the 480 wanted exceeds the screen's 400, so the height becomes 400 and
// the width 400 / 0.75 = 533.33, expected as the even 532. The focal lengths are 532 / 2 = 266 and
// 200 / 0.75 = 266.67. In the rows fitted from the height both are half the view height: 600 / 2 =
// 300 and 450 / 2 = 225. For the odd width 641 the half is the whole number 320.
TEST(CameraProjection, Table)
{
    constexpr float kHalfPi = 1.5707964f;
    // tan(pi/4) is 1 to within a float: focal lengths are half sizes over the aspect.
    const ProjectionRow rows[] = {
        {"640x480", 0, 2, 1.0f, true, 1.0f, 640, 480, 640, 480, 320, 320, 320, 240},
        {"index 0 uses the custom aspect", 0, 0, 0.5f, true, 1.0f, 640, 480, 640, 480, 320, 320, 320, 240},
        {"index 8 uses the custom aspect", 0, 8, 0.5f, true, 1.0f, 640, 480, 640, 480, 320, 320, 320, 240},
        {"orthographic ignores the index", 0, 3, 0.5f, false, 1.0f, 640, 480, 640, 480, 32, 32, 320, 240},
        {"fractions 0", 0, 2, 1.0f, true, 0.0f, 640, 480, 640, 480, 0, 0, 320, 240},
        {"odd width", 0, 2, 1.0f, true, 1.0f, 641, 480, 641, 480, 320, 320, 320, 240},
        // k = 0.75: vh = 640 x 0.75 = 480 fits; shrink keeps it.
        {"shrink", 1, 2, 1.0f, true, 1.0f, 640, 400, 532, 400, 266, 266.66666f, 320, 200},
        // From the height: vw = 480 / 0.75 = 640; grow with a wider screen takes the width.
        {"height, grow", 6, 2, 1.0f, true, 1.0f, 800, 480, 800, 600, 300, 300, 400, 240},
        {"height, shrink", 5, 2, 1.0f, true, 1.0f, 600, 480, 600, 450, 225, 225, 300, 240},
    };
    for (const ProjectionRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        MATH_Init();
        DISP_Camera camera{};
        DISP_Camera_Init(&camera);
        camera.flags = row.perspective ? DISP_CAMERA_PERSPECTIVE : 0;
        camera.fieldOfView = kHalfPi;
        camera.viewWidthFraction = camera.viewHeightFraction = row.fraction;
        const DISP_ProjectionBlock projection{row.fit, 1.0f, row.customAspect, row.aspectIndex};
        DISP_Camera_ComputeProjection(&projection, &camera, row.width, row.height);
        // View sizes and centres are compared exactly, while the focal lengths pass through the
        // tangent and need a tolerance.
        EXPECT_EQ(camera.viewWidth, row.viewWidth);
        EXPECT_EQ(camera.viewHeight, row.viewHeight);
        EXPECT_NEAR(camera.focalX, row.focalX, 1e-3f);
        EXPECT_NEAR(camera.focalY, row.focalY, 1e-3f);
        EXPECT_EQ(camera.centreX, row.centreX);
        EXPECT_EQ(camera.centreY, row.centreY);
    }
}

TEST(CameraProjection, SidePlanesFollowTheHalfAngle)
{
    MATH_Init();
    DISP_Camera camera{};
    DISP_Camera_Init(&camera);
    // The expected values come from the same fast functions at half the default field of view, so
    // they can be compared exactly. Initialising the camera has already filled the planes; no
    // separate call is needed.
    const float c = MATH_FastCos(1.5707964f / 2.0f);
    const float s = MATH_FastSin(1.5707964f / 2.0f);
    EXPECT_EQ(camera.sidePlanes[0].y, c);
    EXPECT_EQ(camera.sidePlanes[0].z, s);
    EXPECT_EQ(camera.sidePlanes[1].y, -c);
    EXPECT_EQ(camera.sidePlanes[2].x, -c);
    EXPECT_EQ(camera.sidePlanes[3].x, c);
    // Without the perspective flag the view does not widen with depth: the plane's normal is
    // straight along x and has no z part.
    camera.flags = 0;
    DISP_Camera_ComputeSidePlanes(&camera);
    EXPECT_EQ(camera.sidePlanes[3].x, 1.0f);
    EXPECT_EQ(camera.sidePlanes[3].z, 0.0f);
}

// A perspective camera over 640 x 480 at the origin, projecting camera-space points.
DISP_Camera Camera640x480()
{
    MATH_Init();
    DISP_Camera camera{};
    DISP_Camera_Init(&camera);
    camera.viewWidthFraction = camera.viewHeightFraction = 1.0f;
    const DISP_ProjectionBlock projection{0, 1.0f, 1.0f, 2};
    DISP_Camera_ComputeProjection(&projection, &camera, 640, 480);
    // The pointer goes to the global identity and not to this camera's own placement, because the
    // camera is returned by value and a pointer into the local could be left dangling.
    camera.currentMatrix = &MATH_IdentityMatrix;
    camera.placement = MATH_IdentityMatrix;
    return camera;
}

TEST(CameraProjection, ProjectedPointsComeBackThroughScreenToCamera)
{
    DISP_Camera camera = Camera640x480();
    const MATH_Vector points[] = {
        {1.0f, 2.0f, 10.0f}, {-30.0f, 5.0f, 100.0f}, {0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, -3.0f}};
    MATH_Vector projected[5];
    DISP_Camera_ProjectPoints(projected, points, 5, &camera);
    for (int i = 0; i < 3; ++i)
    {
        // The projected z is the reciprocal of the depth, so the way back is given the original
        // depth instead.
        const MATH_Vector screen{projected[i].x, projected[i].y, points[i].z};
        MATH_Vector back;
        DISP_Camera_ScreenToCamera(&camera, &back, &screen);
        // The reciprocal table is good to about one part in 2^10.
        const float tolerance = 2e-3f * (std::fabs(points[i].x) + std::fabs(points[i].y) + 1.0f);
        EXPECT_NEAR(back.x, points[i].x, tolerance);
        EXPECT_NEAR(back.y, points[i].y, tolerance);
        EXPECT_NEAR(projected[i].z, 1.0f / points[i].z, 2e-3f / points[i].z);
    }
    // Depth 0 counts as behind the camera, just like -3. Such points get the marker in x and y and
    // keep their own z, not a reciprocal, so callers have to test x or y before using the result.
    for (int i = 3; i < 5; ++i)
    {
        EXPECT_EQ(projected[i].x, DISP_BEHIND_CAMERA);
        EXPECT_EQ(projected[i].y, DISP_BEHIND_CAMERA);
        EXPECT_EQ(projected[i].z, points[i].z);
    }
}

// In the picture's rows, which screen-to-world counts downward as well, the points come back; a point above
// the view's centre lies in a row above it.
TEST(CameraProjection, PointsInPictureRowsComeBackThroughScreenToWorld)
{
    DISP_Camera camera = Camera640x480();
    const MATH_Vector points[] = {{1.0f, 2.0f, 10.0f}, {-30.0f, 5.0f, 100.0f}, {0.5f, -3.0f, 4.0f}};
    for (const MATH_Vector& point : points)
    {
        const MATH_Vector row = DISP_Camera_ProjectPointInRows(&camera, point);
        const MATH_Vector screen{row.x, row.y, point.z};
        MATH_Vector back;
        // The camera's placement is the identity, so world space and camera space agree and the
        // result can be compared with the starting point.
        DISP_Camera_ScreenToWorld(&camera, &back, &screen);
        const float tolerance = 2e-3f * (std::fabs(point.x) + std::fabs(point.y) + 1.0f);
        EXPECT_NEAR(back.x, point.x, tolerance);
        EXPECT_NEAR(back.y, point.y, tolerance);
        // Rows count downward from the top, so a negative camera y gives a row number below the
        // centre's 240.
        EXPECT_EQ(row.y < camera.centreY, point.y < 0.0f);
    }
    const MATH_Vector behind = DISP_Camera_ProjectPointInRows(&camera, {1.0f, 1.0f, -3.0f});
    EXPECT_EQ(behind.x, DISP_BEHIND_CAMERA);
    EXPECT_EQ(behind.y, DISP_BEHIND_CAMERA);
    EXPECT_EQ(behind.z, -3.0f);
}

TEST(CameraPlacement, SetFromMatrixTakesNegatedRowsInTheOrder0_2_1)
{
    MATH_Matrix world = MATH_IdentityMatrix;
    world.m[3][0] = 5.0f;
    world.m[3][1] = 6.0f;
    world.m[3][2] = 7.0f;
    world.flags = MATH_MF_ROTATION | MATH_MF_TRANSLATION;
    DISP_Camera camera{};
    DISP_Camera_Init(&camera);
    DISP_Camera_SetFromMatrix(&camera, &world);
    // Camera row 0 is world row 0 negated, row 1 is world row 2 negated and row 2 is world row 1
    // negated. The position in row 3 is copied with its sign unchanged.
    EXPECT_EQ(camera.placement.m[0][0], -1.0f);
    EXPECT_EQ(camera.placement.m[1][2], -1.0f);
    EXPECT_EQ(camera.placement.m[2][1], -1.0f);
    EXPECT_EQ(camera.placement.m[3][1], 6.0f);
    // The view matrix is computed from the placement, so this call has to follow any change to it.
    DISP_Camera_ComputeViewMatrix(&camera);
    // The camera's own position lands on the view origin.
    const MATH_Vector position{5.0f, 6.0f, 7.0f};
    MATH_Vector inView;
    MATH_TransformPoint(&inView, &camera.worldToView, &position);
    EXPECT_NEAR(inView.x, 0.0f, 1e-5f);
    EXPECT_NEAR(inView.y, 0.0f, 1e-5f);
    EXPECT_NEAR(inView.z, 0.0f, 1e-5f);
}

// Translations sit in row 3 of a matrix, and the flags are set to match.
MATH_Matrix Translation(float x)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    m.m[3][0] = x;
    m.flags = MATH_MF_TRANSLATION;
    return m;
}

TEST(MatrixStack, FourteenPushesFitAndTheFifteenthIsRefused)
{
    DISP_MatrixStack stack{};
    EXPECT_EQ(DISP_MatrixStack_Init(&stack), 16);
    const MATH_Matrix step = Translation(1.0f);
    // Every push multiplies onto the top, so fourteen steps of 1 add up to x = 14. The base
    // occupies a slot of its own and is not counted in the depth.
    for (int depth = 1; depth <= 14; ++depth)
    {
        EXPECT_EQ(DISP_MatrixStack_Push(&stack, &step), depth);
    }
    // A refused push returns 0 and must leave the top pointer and its matrix as they were.
    const MATH_Matrix* top = stack.top;
    EXPECT_EQ(DISP_MatrixStack_Push(&stack, &step), 0);
    EXPECT_EQ(stack.top, top);
    EXPECT_EQ(stack.top->m[3][0], 14.0f);
    EXPECT_EQ(DISP_MatrixStack_Init(nullptr), 0);
}

TEST(MatrixStack, PushIsTheProductWithTheTopAndDropStopsAtTheBase)
{
    DISP_MatrixStack stack{};
    DISP_MatrixStack_Init(&stack);
    MATH_Matrix base = Translation(3.0f);
    // The scale makes the order of multiplication visible: object times base moves x to 1 * 2 + 3
    // = 5, the reverse order to 3 + 1 = 4.
    base.m[0][0] = 2.0f;
    DISP_MatrixStack_Reset(&stack, &base);
    const MATH_Matrix object = Translation(1.0f);
    EXPECT_EQ(DISP_MatrixStack_Push(&stack, &object), 1);
    MATH_Matrix expected;
    MATH_MatrixMul(&expected, &object, &base);
    // The comparison below covers all the bytes of the matrix, so the corner element is set to the
    // 1 that the stack keeps there.
    expected.m[3][3] = 1.0f;
    EXPECT_EQ(0, std::memcmp(stack.top->m, expected.m, sizeof expected.m));
    EXPECT_EQ(DISP_MatrixStack_Drop(&stack), 1);
    // At the base there is nothing left to drop: the result is 0 and the top stays on slot 0.
    EXPECT_EQ(DISP_MatrixStack_Drop(&stack), 0);
    EXPECT_EQ(stack.top, &stack.slots[0]);
}

TEST(MatrixStack, SaveGoesToTheBaseAndRestoreReturns)
{
    DISP_MatrixStack stack{};
    DISP_MatrixStack_Init(&stack);
    const MATH_Matrix step = Translation(1.0f);
    DISP_MatrixStack_Push(&stack, &step);
    DISP_MatrixStack_Push(&stack, &step);
    // Saving puts the depth of 2 aside and goes back to the base; the pushed products stay in
    // their slots, so restoring brings x = 2 back.
    DISP_MatrixStack_Save(&stack);
    EXPECT_EQ(stack.depth, 0);
    EXPECT_EQ(stack.top, &stack.slots[0]);
    DISP_MatrixStack_Restore(&stack);
    EXPECT_EQ(stack.depth, 2);
    EXPECT_EQ(stack.top->m[3][0], 2.0f);
}

TEST(MatrixStack, AClearedStackRefusesPushAndReset)
{
    DISP_MatrixStack stack{};
    DISP_MatrixStack_Init(&stack);
    DISP_MatrixStack_Clear(&stack);
    const MATH_Matrix step = Translation(1.0f);
    EXPECT_EQ(DISP_MatrixStack_Push(&stack, &step), 0);
    // Had the reset been accepted, x in slot 0 would now be 1.
    DISP_MatrixStack_Reset(&stack, &step);
    EXPECT_EQ(stack.slots[0].m[3][0], 0.0f);
    // A null stack has to be tolerated; there is no result to compare.
    DISP_MatrixStack_Reset(nullptr, &step);
}

// The default camera stands at (0, -20, 2) looking along +y. Objects on its forward axis and beside it,
// with a box or a sphere volume, or none.
TEST(CameraBoxDistances, EntryDepthAndFarSide)
{
    MATH_Init();
    DISP_Camera camera{};
    DISP_Camera_Init(&camera);
    struct Row
    {
        const char* name;
        MATH_Vector at;
        bool sphere;
        bool volume;
        float entry;
        float far;
    };
    // From y = -20 to a box around y = 10 with half size 1, the near face is 9 + 20 = 29 away and
    // the far face 11 + 20 = 31. The entry is a depth along the forward axis, not the length of
    // the ray: for the box beside the axis the slanted ray is about 30.6 long where it enters, yet
    // 29 is expected.
    const Row rows[] = {
        {"box ahead", {0, 10, 2}, false, true, 29.0f, 31.0f},
        {"sphere ahead (its cube)", {0, 10, 2}, true, true, 29.0f, 31.0f},
        // Towards an object beside the axis the ray still enters its box; the far probe along the axis
        // misses it.
        {"box beside the axis", {10, 10, 2}, false, true, 29.0f, 0.0f},
        {"no volume", {0, 10, 2}, false, false, 0.0f, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MATH_Matrix matrix = MATH_IdentityMatrix;
        matrix.m[3][0] = row.at.x;
        matrix.m[3][1] = row.at.y;
        matrix.m[3][2] = row.at.z;
        OBJ_BoundingVolume volume{};
        if (row.sphere)
        {
            // All bits set in max.z mark a sphere, with its radius of 1 in max.x.
            volume.max = {1, 0, std::bit_cast<float>(0xFFFFFFFFu)};
        }
        else
        {
            volume.min = volume.loadedMin = {-1, -1, -1};
            volume.max = volume.loadedMax = {1, 1, 1};
        }
        OBJ_GameObject object{};
        // The object only points at this iteration's matrix and volume, so all three have to live
        // until both distances are taken.
        object.matrices = &matrix;
        object.volume = row.volume ? &volume : nullptr;
        EXPECT_NEAR(DISP_Camera_BoxEntryDepth(&camera, &object), row.entry, 1e-3f);
        EXPECT_NEAR(DISP_Camera_BoxFarDistance(&camera, &object), row.far, 1e-3f);
    }
}

} // namespace camera_test
