// The sway platform: levelling and wobbling by where the actor stands, the quarter turns and the tilt to
// the quarter's angle, one turn or tilt a frame.
#include "scripts/objects/io_swayplatform.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/vecangle.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace io_swayplatform_test
{
// Thirty frames make a second, so a loop bound of 200 frames allows about 6.7 seconds and one of
// 400 about 13.3.
constexpr float kStep = 1.0f / 30.0f;
// Radians in a degree, rounded: 40 degrees come out about 0.00001 short, well inside the 1e-4
// allowed where tilts are compared.
constexpr float kDegree = 0.017453f;

class SwayTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_SwayPlatform::kModel});
    }
    // A platform at the origin looking along +x, tilted by the angle about its X axis, with tilt angles 10,
    // 20, 30 and 40 degrees in its data.
    OBJ_GameObject* Platform(float tilt = 0.0f)
    {
        OBJ_GameObject* platform = Actor(IO_SwayPlatform::kModel, false);
        // The orientation is set before the tilt, because setting sight and up afterwards would
        // overwrite the rotation about X.
        AI_Obj_SetSightAndUp(platform, {1, 0, 0}, {0, 0, 1});
        AI_Obj_RotateLocalX(platform, tilt);
        const auto angles = RunOf<float>(IO_SwayPlatform::kVars, "maf_TiltAngles");
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            SetAt(AI_InstanceOfObject(platform), angles, i, 10.0f * static_cast<float>(i + 1));
        }
        // Init comes after the angles are written because it rearranges them: 10, 20, 30, 40
        // become 10, 20, 40, 30, which the expected tilts rely on.
        AI_RaiseEvent(platform, kEventInit);
        return platform;
    }
    // The angle in radians between the platform's own Z axis and the vertical. It has no sign, so
    // a test that cares which way the platform leans must look at the axis itself.
    static float Tilt(OBJ_GameObject* platform)
    {
        MATH_Vector z{};
        AI_Obj_GetWorldAxisZ(platform, &z);
        const MATH_Vector up{0, 0, 1};
        return AI_Vec_Angle(&z, &up);
    }
    // An actor at the point looking along the direction, stepping onto the platform.
    void StepOn(OBJ_GameObject* platform, const MATH_Vector& at, const MATH_Vector& sight)
    {
        // Position and facing are in place before message 208 names the actor, since the offset
        // and the reversal are worked out from them.
        OBJ_GameObject* actor = Plain();
        AI_Obj_SetPosition(actor, at);
        AI_Obj_SetSightAndUp(actor, sight, {0, 0, 1});
        AI_Msg_SendFull(platform, 208, actor, nullptr, {}, {}, 0, 0, 0, 0);
    }
    std::int32_t Int(OBJ_GameObject* platform, const char* name) { return var<std::int32_t>(platform, name); }
};

TEST_F(SwayTest, AnActorSteppingOnLevelsItThenItWobblesByWhereTheActorStands)
{
    struct Case
    {
        const char* what;
        float offset;
        // Bounds of the wobble target in degrees, turned into radians at the comparison: 3.5 to 13
        // becomes about 0.061 to 0.227.
        float low, high;
    };
    for (const Case& c : {Case{"at the centre", 0.0f, 3.5f, 13.0f}, Case{"far out", 12.0f, 0.0f, 1.5f}})
    {
        SCOPED_TRACE(c.what);
        // A start tilt of 0.3 radians, about 17 degrees, gives the levelling something to undo.
        OBJ_GameObject* platform = Platform(0.3f);
        StepOn(platform, {0, 0, c.offset}, {1, 0, 0});
        Frame(kStep);
        EXPECT_EQ(Int(platform, "mi_SwayState"), 1) << "levelling";
        EXPECT_EQ(Int(platform, "mi_SwaySign"), 1);
        // The offset is a projection on the tilted up axis, not a plain distance: 12 units
        // straight up count as 12 x cos 0.3, about 11.46.
        EXPECT_NEAR(var<float>(platform, "mf_ActorOffset"), c.offset * std::cos(0.3f), 1e-4f)
            << "along the tilted platform's own up";
        // The bound keeps a platform that never levels from hanging the test; the state check
        // after the loop then reports it.
        for (int i = 0; i < 200 && Int(platform, "mi_SwayState") == 1; ++i)
        {
            Frame(kStep);
        }
        EXPECT_EQ(Int(platform, "mi_SwayState"), 2) << "then wobbling";
        for (int i = 0; i < 60; ++i)
        {
            Frame(kStep);
            const float target = var<float>(platform, "mf_WobbleTarget");
            ASSERT_GE(target, c.low * kDegree - 1e-5f);
            ASSERT_LE(target, c.high * kDegree + 1e-5f);
        }
        // At a given frame the wobble may be anywhere below its target, so the tilt has an upper
        // bound but no lower one.
        EXPECT_LE(Tilt(platform), c.high * kDegree + 1e-3f);
    }
    OBJ_GameObject* reversed = Platform();
    // The platform looks along +x and this actor along -x, which turns the sway sign to -1.
    StepOn(reversed, {0, 0, 0}, {-1, 0, 0});
    Frame(kStep);
    EXPECT_EQ(Int(reversed, "mb_Reverse"), 1) << "an actor facing against its sight";
    EXPECT_EQ(Int(reversed, "mi_SwaySign"), -1);
}

TEST_F(SwayTest, ItTurnsByQuartersOneCommandAFrame)
{
    OBJ_GameObject* platform = Platform();
    Frame(kStep);
    // Both commands are queued before the next frame. The half turn takes quarter 0 to 2, and the
    // quarter turn a frame later takes 2 to 3.
    AI_Msg_SendId(platform, 210, 0);
    AI_Msg_SendId(platform, 211, 0);
    Frame(kStep);
    EXPECT_EQ(Int(platform, "mi_Quarter"), 2) << "the newest first: the half turn, and the quarter waits";
    Frame(kStep);
    EXPECT_EQ(Int(platform, "mi_Quarter"), 3);
    MATH_Vector sight{};
    AI_Obj_GetSight(platform, &sight);
    EXPECT_NEAR(sight.x, 0.0f, 1e-4f) << "three quarters turned at once";
    EXPECT_NEAR(std::fabs(sight.y), 1.0f, 1e-4f);

    OBJ_GameObject* smooth = Platform();
    Frame(kStep);
    AI_Msg_SendId(smooth, 209, 0);
    Frame(kStep);
    EXPECT_EQ(Int(smooth, "mi_Quarter"), 3) << "from quarter 0 back to 3";
    EXPECT_EQ(Int(smooth, "mi_SwayState"), 3);
    for (int i = 0; i < 200 && Int(smooth, "mi_SwayState") == 3; ++i)
    {
        Frame(kStep);
    }
    EXPECT_EQ(Int(smooth, "mi_SwayState"), 2) << "turned, it wobbles";
    AI_Obj_GetSight(smooth, &sight);
    // A quarter back from +x points along -y. The sign is checked here, unlike after the immediate
    // turns, so a turn the wrong way round fails.
    EXPECT_NEAR(sight.x, 0.0f, 1e-3f);
    EXPECT_NEAR(sight.y, -1.0f, 1e-3f) << "a quarter turn back about the vertical";
}

TEST_F(SwayTest, ATiltReachesTheAngleOfItsQuarterAndAReversedOneTheOppositeQuartersTheOtherWay)
{
    struct Case
    {
        const char* what;
        std::int32_t quarter, reverse;
        float degrees; // after the set-up swapped entries 2 and 3
    };
    // The angles now stand as 10, 20, 40, 30. Quarter 2 reads 40, quarter 0 reversed reads the
    // opposite entry 2, also 40, and quarter 7 counts as 3 and reads 30.
    for (const Case& c : {Case{"quarter 2", 2, 0, 40.0f}, Case{"quarter 0 reversed", 0, 1, 40.0f},
                          Case{"quarter 1", 1, 0, 20.0f}, Case{"quarter 7 from data", 7, 0, 30.0f}})
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* platform = Platform();
        // Writing the quarter directly leaves the platform looking along +x, so the sign of z.x
        // can tell the tilt's way in all four cases.
        setVar<std::int32_t>(platform, "mi_Quarter", c.quarter);
        setVar<std::int32_t>(platform, "mb_Reverse", c.reverse);
        AI_Msg_SendId(platform, 212, 0);
        Frame(kStep);
        EXPECT_EQ(Int(platform, "mi_SwayState"), 4);
        for (int i = 0; i < 400 && Int(platform, "mi_SwayState") != 0; ++i)
        {
            Frame(kStep);
        }
        EXPECT_EQ(Int(platform, "mi_SwayState"), 0);
        EXPECT_NEAR(Tilt(platform), c.degrees * kDegree, 1e-4f);
        // A finished tilt must also leave track 2 empty, not merely put the state back to 0.
        EXPECT_EQ(AI_InstanceOfObject(platform)->tracks[2].function, nullptr);
        MATH_Vector z{};
        AI_Obj_GetWorldAxisZ(platform, &z);
        EXPECT_EQ(z.x > 0.0f, c.reverse == 0) << "the tilt's way";
    }
}

} // namespace io_swayplatform_test
