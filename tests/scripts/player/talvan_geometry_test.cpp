// The player's geometry and number procedures, with the cases their rules single out.
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/script_fixture.h"

#include "engine/ai/natives/aiobjplace.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace talvan_geometry_test
{
// Checks the procedures by calling them directly and reading the result they write through their
// out pointer. The number, cube, plane and side-direction procedures are given kNoObject, since
// they work from their arguments alone; snapping needs a reference object, and the turn action
// needs a player with a pelvis object in an open scene. The value here is what the intersections
// give when there is no meeting point, so a caller has to compare with it before using the result.
constexpr MATH_Vector kNull{100000.0f, 100000.0f, 100000.0f};

// The tolerance suits the small coordinates used here. Near 100000 neighbouring floats lie about
// 0.008 apart, so a comparison with kNull passes only when the value is exact.
void ExpectVector(const MATH_Vector& got, const MATH_Vector& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

class TalvanGeometryTest : public ScriptTest
{
};

TEST_F(TalvanGeometryTest, NumbersAndTheirReports)
{
    struct Case
    {
        const char* name;
        // The lambdas capture nothing, which lets them convert to a plain function pointer. Their
        // r starts without a value, so a procedure has to write its result on the refused path
        // too.
        float (*run)();
        float result;
        const char* report; // null: none
    };
    // Refused input gives 0 and one report; accepted input gives no report. The limits themselves
    // are accepted where tested: a coefficient of 1 and a minimum equal to the maximum both pass.
    // The angle difference is the first angle minus the second, brought back by a full turn when
    // it leaves the half-turn range: 3 - (-3) = 6, and 6 - 6.283185 = -0.283185.
    const Case cases[] = {
        {"travel time",
         []
         {
             float r;
             Talvan::fn_fGetTimeToTravelAtSpeed(kNoObject, &r, 6.0f, 2.0f);
             return r;
         },
         3.0f, nullptr},
        {"negative distance",
         []
         {
             float r;
             Talvan::fn_fGetTimeToTravelAtSpeed(kNoObject, &r, -1.0f, 2.0f);
             return r;
         },
         0.0f, "Talvan->fn_fGetTimeToTravelAtSpeed : f_Distance is < 0"},
        {"too slow",
         []
         {
             float r;
             Talvan::fn_fGetTimeToTravelAtSpeed(kNoObject, &r, 1.0f, 0.0005f);
             return r;
         },
         0.0f, "Talvan->fn_fGetTimeToTravelAtSpeed : f_Speed is < 0.001"},
        {"coefficient 1 gives the maximum",
         []
         {
             float r;
             Talvan::fn_fGetCoefNormWithBoundary(kNoObject, &r, 1.0f, 2.0f, 5.0f);
             return r;
         },
         5.0f, nullptr},
        {"minimum equal to the maximum",
         []
         {
             float r;
             Talvan::fn_fGetCoefNormWithBoundary(kNoObject, &r, 0.3f, 4.0f, 4.0f);
             return r;
         },
         4.0f, nullptr},
        {"coefficient above 1 is tested first",
         []
         {
             float r;
             // Both arguments break a rule here, 1.5 being above 1 and 5 above 2. Only the
             // coefficient's report may appear, which fixes the order of the two tests.
             Talvan::fn_fGetCoefNormWithBoundary(kNoObject, &r, 1.5f, 5.0f, 2.0f);
             return r;
         },
         0.0f, "Talvan->fn_fGetCoefNormWithBoundary : f_NormCoef is not normalised"},
        {"minimum above the maximum",
         []
         {
             float r;
             Talvan::fn_fGetCoefNormWithBoundary(kNoObject, &r, 0.5f, 5.0f, 2.0f);
             return r;
         },
         0.0f, "Talvan->fn_fGetCoefNormWithBoundary : f_Min > f_Max"},
        {"angle difference across the wrap",
         []
         {
             float r;
             Talvan::fn_fGetAngleDiff(kNoObject, &r, 3.0f, -3.0f);
             return r;
         },
         -0.283185f, nullptr},
        {"angle difference the other way",
         []
         {
             float r;
             Talvan::fn_fGetAngleDiff(kNoObject, &r, -3.0f, 3.0f);
             return r;
         },
         0.283185f, nullptr},
        {"plain angle difference",
         []
         {
             float r;
             Talvan::fn_fGetAngleDiff(kNoObject, &r, 1.0f, 0.5f);
             return r;
         },
         0.5f, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reports pile up across cases, so they are cleared before each one for the count of
        // exactly one to hold.
        m_diagnostics.clear();
        EXPECT_NEAR(c.run(), c.result, 1e-5f);
        if (c.report)
        {
            // An ASSERT leaves the test at once, so the element below is not read from an empty
            // list.
            ASSERT_EQ(m_diagnostics.size(), 1u);
            EXPECT_EQ(m_diagnostics[0], c.report);
        }
        else
        {
            EXPECT_TRUE(m_diagnostics.empty());
        }
    }
}

TEST_F(TalvanGeometryTest, TheCubeIsInclusive)
{
    const struct
    {
        MATH_Vector q;
        // The size argument is the distance from the centre to a face, not the whole edge: with 1
        // the corner (1, 1, 1) is still inside and x = 1.001 is out.
        std::int32_t inside;
    } cases[] = {
        {{1.0f, 1.0f, 1.0f}, 1}, {{-1.0f, 0.0f, 1.0f}, 1}, {{1.001f, 0.0f, 0.0f}, 0}, {{0.0f, 0.0f, -1.5f}, 0}};
    for (const auto& c : cases)
    {
        // Starts at a value that is neither answer, so a result left unwritten fails.
        std::int32_t out = -1;
        Talvan::fnb_IsWithinCube(kNoObject, &out, MATH_Vector{}, c.q, 1.0f);
        EXPECT_EQ(out, c.inside) << c.q.x << ' ' << c.q.y << ' ' << c.q.z;
    }
}

TEST_F(TalvanGeometryTest, LinesMeetPlanes)
{
    const MATH_Vector up{0.0f, 0.0f, 1.0f};
    MATH_Vector out{};
    // Down onto the floor along a slanted direction.
    Talvan::fn_vProjectOnPlaneAlongDir(kNoObject, &out, {1.0f, 1.0f, 2.0f}, {5.0f, 5.0f, 0.0f}, up,
                                       {1.0f, 0.0f, -1.0f});
    // The point is 2 above the floor and the direction drops 1 for each step of 1 in x, so it
    // travels 2 steps: x = 1 + 2 = 3, z = 0. The plane point's own x and y of 5 do not matter.
    ExpectVector(out, {3.0f, 1.0f, 0.0f}, "slanted projection");
    // A normal equal to the direction counts as a unit product.
    Talvan::fn_vProjectOnPlaneAlongDir(kNoObject, &out, {1.0f, 1.0f, 2.0f}, {0.0f, 0.0f, 0.5f}, up, up);
    // The plane lies below the point while the direction goes up, so the point moves back by 1.5:
    // the direction is used as a line, not as a ray.
    ExpectVector(out, {1.0f, 1.0f, 0.5f}, "along the normal");
    // A direction along the plane leaves the point.
    Talvan::fn_vProjectOnPlaneAlongDir(kNoObject, &out, {1.0f, 1.0f, 2.0f}, {}, up, {1.0f, 0.0f, 0.0f});
    ExpectVector(out, {1.0f, 1.0f, 2.0f}, "parallel direction");
    Talvan::fn_vProjectOnOriginPlaneAlongDir(kNoObject, &out, {0.0f, 2.0f, 3.0f}, up, {0.0f, 1.0f, -1.0f});
    // From z = 3 the direction needs 3 steps to reach the plane through the origin, which takes y
    // from 2 to 5.
    ExpectVector(out, {0.0f, 5.0f, 0.0f}, "origin plane");

    const MATH_Vector a{0.0f, 0.0f, 1.0f};
    const MATH_Vector b{0.0f, 0.0f, 3.0f};
    Talvan::fn_vIntersectSegmentPlane(kNoObject, &out, a, up, a, b);
    // The plane passes through the segment's first end, and an end counts as part of the segment.
    ExpectVector(out, a, "a segment through a");
    Talvan::fn_vIntersectSegmentPlane(kNoObject, &out, {0.0f, 0.0f, 4.0f}, up, a, b);
    // The plane at z = 4 is met at 1.5 times the way from a to b, past the end at z = 3. The line
    // version below accepts the same point.
    ExpectVector(out, kNull, "beyond the segment");
    Talvan::fn_vIntersectLinePlane(kNoObject, &out, {0.0f, 0.0f, 4.0f}, up, a, b);
    ExpectVector(out, {0.0f, 0.0f, 4.0f}, "the line goes on");
    Talvan::fn_vIntersectLinePlane(kNoObject, &out, {}, up, {0.0f, 0.0f, 1.0f}, {5.0f, 0.0f, 1.0f});
    // Unlike the projection, which hands back the point when the direction runs along the plane,
    // the intersection answers kNull.
    ExpectVector(out, kNull, "a line parallel to the plane");
}

TEST_F(TalvanGeometryTest, TheSideDirectionFlattensTheCallersVectors)
{
    MATH_Vector p{0.0f, 0.0f, 4.0f};
    MATH_Vector q{0.0f, 2.0f, -3.0f};
    MATH_Vector out{};
    // The heights 4 and -3 are dropped first, in the caller's own vectors, leaving (0, 2, 0) from
    // p to q. The result has length 1 although the points are 2 apart.
    Talvan::fn_vGetSideDirXY(kNoObject, &out, &p, &q);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    // A quarter turn clockwise seen from above: +y turns to +x.
    ExpectVector(out, {1.0f, 0.0f, 0.0f}, "side direction");
}

TEST_F(TalvanGeometryTest, DirectionsSnapToTheReferencesAxes)
{
    OBJ_GameObject* reference = Plain();
    MATH_Vector sight{};
    MATH_Vector axisX{};
    AI_Obj_GetSight(reference, &sight);
    AI_Obj_GetWorldAxisX(reference, &axisX);
    MATH_Vector up{};
    AI_Obj_GetWorldAxisZ(reference, &up);
    // Needs only the cosine and sine terms of a rotation, because the sight stands at a right
    // angle to the up axis and has no part along it.
    const auto turned = [&](float angle)
    {
        // The sight turned about the reference's up axis.
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const MATH_Vector cross{up.y * sight.z - up.z * sight.y, up.z * sight.x - up.x * sight.z,
                                up.x * sight.y - up.y * sight.x};
        return MATH_Vector{sight.x * c + cross.x * s, sight.y * c + cross.y * s, sight.z * c + cross.z * s};
    };
    const struct
    {
        float angle;
        MATH_Vector expected;
        const char* sector;
    } cases[] = {
        {0.3f, sight, "front"},
        {1.5f, {-axisX.x, -axisX.y, -axisX.z}, "positive side"},
        {-1.5f, axisX, "negative side"},
        {3.0f, {-sight.x, -sight.y, -sight.z}, "back"},
    };
    for (const auto& c : cases)
    {
        MATH_Vector direction = turned(c.angle);
        // Lifts the direction out of the plane, so the check that its z comes back as 0 shows the
        // caller's vector being flattened.
        direction.z += 0.5f;
        MATH_Vector out{};
        Talvan::fn_vSnapDirToAxes(kNoObject, &out, RefOf(reference), &direction);
        EXPECT_EQ(direction.z, 0.0f) << c.sector;
        ExpectVector(out, c.expected, c.sector);
    }
}

TEST_F(TalvanGeometryTest, TheTurnActionFollowsThePelvisObject)
{
    OpenScene({&Talvan::kModel});
    OBJ_GameObject* player = Actor(Talvan::kModel);
    OBJ_GameObject* pelvis = Plain();
    // The procedure receives only the player, so it reaches the pelvis through this variable.
    setVar<std::uint32_t>(player, "mo_PelvisObject", RefOf(pelvis));
    const struct
    {
        float angle; // of the pelvis about the vertical, from facing the player's way back
        // Within half a radian either way the action stays 388. At 0.6 the sign picks it: 390 for
        // a positive angle, 389 for a negative one.
        std::int32_t action;
    } cases[] = {{0.0f, 388}, {0.5f, 388}, {-0.5f, 388}, {0.6f, 390}, {-0.6f, 389}, {2.0f, 390}};
    // The player faces -y and the pelvis at angle 0 faces +y, so angle 0 means the two are back to
    // back.
    AI_Obj_SetUpAndSight(player, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    for (const auto& c : cases)
    {
        const MATH_Vector sight{-std::sin(c.angle), std::cos(c.angle), 0.0f};
        AI_Obj_SetUpAndSight(pelvis, sight, {0.0f, 0.0f, 1.0f});
        std::int32_t out = 0;
        Talvan::fn_iGetTurnActionToChannel3(RefOf(player), &out);
        EXPECT_EQ(out, c.action) << c.angle;
    }
}

} // namespace talvan_geometry_test
