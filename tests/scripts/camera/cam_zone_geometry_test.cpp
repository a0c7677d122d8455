// A zone's geometry in a scene: the axis rule against a turned reference, the box clamp, the sight point.
#include "scripts/camera/cam_zone_geometry.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/world/hierarchy.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace cam_zone_geometry_test
{
// Calls the zone's geometry procedures on the camera scene and compares points in world space.
// Zone B, turned by a quarter, serves as reference, so that its own axes differ from the world's
// and a rule working in world axes would fail. The axis rule is tested first on its own, then
// through the zone's follow rule and its sight point, which build on it.
class CamZoneGeometryTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kOutside, {});
    }
    // Zone B turned a quarter about world x: its own z axis lies along world y.
    void TurnB()
    {
        // The rows are the zone's axes: row 1 becomes (0, 0, 1) and row 2 (0, -1, 0). The flags
        // are updated after these direct writes and before the matrix is handed to the object.
        MATH_Matrix m{};
        MATH_MatrixSetIdentity(&m);
        m.m[1][1] = 0.0f;
        m.m[1][2] = 1.0f;
        m.m[2][1] = -1.0f;
        m.m[2][2] = 0.0f;
        MATH_SetTranslation(&m, &kAtB);
        MATH_MatrixUpdateFlags(&m);
        OBJ_SetMatrix(zoneB, &m);
    }
    static void ExpectNear(const MATH_Vector& got, const MATH_Vector& want)
    {
        EXPECT_NEAR(got.x, want.x, 1e-5f);
        EXPECT_NEAR(got.y, want.y, 1e-5f);
        EXPECT_NEAR(got.z, want.z, 1e-5f);
    }
};

// The point (1, 2, 3) against B at (5, 0, 0) whose axes are world x, world z and world -y.
TEST_F(CamZoneGeometryTest, EachAxisKindTakesItsComponentsInTheReferencesOwnAxes)
{
    TurnB();
    struct Case
    {
        std::int32_t kind;
        MATH_Vector result;
    };
    // Each kind names the axes of B on which the point's component is kept; on the others B's
    // position is used. Kind 2 keeps B's y, which is world z: (5, 0, 3). Kind 3 keeps B's z, which
    // is world y: (5, 2, 0). Kind 0 keeps none and gives B's position, while 7 and -1 give the
    // point itself.
    const Case cases[] = {
        {0, {5, 0, 0}}, {1, {1, 0, 0}}, {2, {5, 0, 3}}, {3, {5, 2, 0}},  {4, {1, 0, 3}},
        {5, {5, 2, 3}}, {6, {1, 2, 0}}, {7, {1, 2, 3}}, {-1, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        MATH_Vector q = kAtB;
        MATH_Vector out{};
        Cam_Zone::fnv_ApplyReferenceAxes(Ref(zoneA), &out, Ref(zoneB), {1, 2, 3}, &q, c.kind);
        ExpectNear(out, c.result);
        ExpectNear(q, {5, 0, 0});
    }
    MATH_Vector q{};
    MATH_Vector out{};
    // Without a reference the point comes back unchanged, and the single call gives the diagnostic
    // twice.
    Cam_Zone::fnv_ApplyReferenceAxes(Ref(zoneA), &out, kNoObject, {1, 2, 3}, &q, 0);
    ExpectNear(out, {1, 2, 3});
    EXPECT_EQ(Diagnosed("No reference associated with the zone"), 2);

    // The zone's own rule: kind 4 on B's reference, B itself.
    setVar<std::int32_t>(zoneB, "mi_WaypointAxes", 4);
    Cam_Zone::fnv_FollowReference(Ref(zoneB), &out, {1, 2, 3});
    ExpectNear(out, {1, 0, 3});
    // Type 3 has no follow rule here: the axis kind 4 still set is ignored and the point is
    // returned as it came.
    setVar<std::int32_t>(zoneB, "mi_ZoneType", 3);
    Cam_Zone::fnv_FollowReference(Ref(zoneB), &out, {1, 2, 3});
    ExpectNear(out, {1, 2, 3});
    EXPECT_EQ(Diagnosed("Camera Zone : Invalid Type of Zone"), 2);
}

TEST_F(CamZoneGeometryTest, TheBoxClampTestsTheUpperBoundFirst)
{
    setVar<MATH_Vector>(zoneA, "mv_BoxMin", {-1, -1, -1});
    setVar<MATH_Vector>(zoneA, "mv_BoxMax", {1, 1, 1});
    struct Case
    {
        std::int32_t keep;
        MATH_Vector margin;
        MATH_Vector point;
        MATH_Vector result;
    };
    // The margin widens the box on both sides: 0.5 moves the upper x bound from 1 to 1.5. In the
    // last case x 5 becomes -1 and is not raised to 1 afterwards, and y -3 becomes 1 and is not
    // lowered again, so a component takes at most one bound.
    const Case cases[] = {
        {0, {0, 0, 0}, {5, -5, 0}, {5, -5, 0}},
        {1, {0, 0, 0}, {5, -5, 0.5f}, {1, -1, 0.5f}},
        {1, {0.5f, 0, 0}, {5, 0, 0}, {1.5f, 0, 0}},
        // A margin of -2 makes hi -1 and lo 1: above hi gets hi, everything else lo.
        {1, {-2, -2, -2}, {5, -3, -5}, {-1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        setVar<std::int32_t>(zoneA, "mb_KeepInBox", c.keep);
        setVar<MATH_Vector>(zoneA, "mv_BoxMargin", c.margin);
        MATH_Vector out{};
        Cam_Zone::fnv_ClampToBox(Ref(zoneA), &out, c.point);
        ExpectNear(out, c.result);
    }
}

TEST_F(CamZoneGeometryTest, AWaypointZoneLooksOneUnitAboveItsSightRule)
{
    // No sight target is set yet; a point is still returned, and the diagnostic comes twice.
    Set(AI_InstanceOfObject(camera), Camera::mv_TargetPoint, MATH_Vector{1, 2, 3});
    MATH_Vector out{};
    Cam_Zone::fnv_GetSightPoint(Ref(zoneA), &out);
    ExpectNear(out, {1, 1, 1});
    EXPECT_EQ(Diagnosed("Camera Zone : No target associated with the zone"), 2);

    TurnB();
    setVar<ObjRef>(zoneA, "mo_SightTarget", Ref(zoneB));
    // Kind 5 keeps B's y and z, so (1, 2, 3) becomes (5, 2, 3), and the raise by 1 gives z 4.
    setVar<std::int32_t>(zoneA, "mi_SightAxes", 5);
    Cam_Zone::fnv_GetSightPoint(Ref(zoneA), &out);
    ExpectNear(out, {5, 2, 4});
    // Type 4 adds the zone's target offset in place of the raise: (5, 2, 3) plus 0.5 in y.
    setVar<std::int32_t>(zoneA, "mi_ZoneType", 4);
    setVar<MATH_Vector>(zoneA, "mv_TargetOffset", {0, 0.5f, 0});
    Cam_Zone::fnv_GetSightPoint(Ref(zoneA), &out);
    ExpectNear(out, {5, 2.5f, 3});
}

} // namespace cam_zone_geometry_test
