// Free flight on track 2: the speed by the stick's strength and the two speed buttons, the height from the
// camera stick, and the landing on buttons 12 and 14 (skipped for the frame after the flag).
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_track2.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_freefly_test
{
// Drives the flight function on track 2 one frame at a time. Each call of Fly writes the stick's
// variables, plays a single input frame and runs 1/32 s, after which the tests read the player's
// speed, sight and sub-state. The function is installed once in SetUp and its state lasts from
// frame to frame, so a loop has to put back whatever an earlier pass changed before it checks the
// next case.
constexpr float kFrame = 1.0f / 32.0f;

class TalvanFreeFlyTest : public TalvanTrack2Test
{
protected:
    // GoogleTest calls SetUp after the constructor, so the flags are in place before the base
    // SetUp runs.
    TalvanFreeFlyTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC; }
    void SetUp() override
    {
        TalvanTrack2Test::SetUp();
        m_fly = Install(Talvan::kFreeFlyKey);
        ASSERT_NE(m_fly, nullptr);
        // The camera's follower in the world's axes: the stick is turned by nothing.
        m_follower = Plain();
        Set(m_instance, Talvan::mo_CameraFollower, RefOf(m_follower));
    }
    MATH_Vector Speed() const
    {
        MATH_Vector v{};
        AI_Dyn_GetSpeed(m_player, &v);
        return v;
    }
    // The strength is given apart from the stick vector. The speed cases keep one vector and
    // change only the strength, so the expected speeds follow the strength and not the vector's
    // length.
    void Fly(float strength, const MATH_Vector& stick, std::uint32_t buttons, float cameraY = 0.0f)
    {
        Set(m_instance, Talvan::mf_StickStrength, strength);
        Set(m_instance, Talvan::mv_Stick, stick);
        InputFrame in;
        in.buttons = buttons;
        in.camera[1] = cameraY;
        PlayInput({in});
        RealFrame(kFrame);
    }
    AI_Function* m_fly = nullptr;
    OBJ_GameObject* m_follower = nullptr;
};

TEST_F(TalvanFreeFlyTest, TheStickBeyondItsDeadZoneFliesAtFiveTimesItsShareAndTheButtonsMultiply)
{
    struct Case
    {
        const char* what;
        float strength;
        std::uint32_t buttons;
        float speed;
    };
    // The share is counted from the dead zone's edge: (0.625 - 0.25) / 0.75 = 0.5, times 5 gives
    // 2.5. Button 5 multiplies by 3 and button 7 by 10, and both together by 30, hence 150.
    const Case cases[] = {
        {"at the dead zone", 0.25f, 0, 0.0f},         {"full stick", 1.0f, 0, 5.0f},
        {"half past the dead zone", 0.625f, 0, 2.5f}, {"button 5", 1.0f, 1u << 5, 15.0f},
        {"button 7", 1.0f, 1u << 7, 50.0f},           {"buttons 5 and 7", 1.0f, (1u << 5) | (1u << 7), 150.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Flying turns him, so each case starts again from a sight along +x.
        AI_Obj_SetSightAndUp(m_player, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Fly(c.strength, {0.0f, 1.0f, 0.5f}, c.buttons);
        const MATH_Vector v = Speed();
        EXPECT_NEAR(v.x * v.x + v.y * v.y, c.speed * c.speed, 1e-2f * (1.0f + c.speed * c.speed));
        // The stick passed in has a z of 0.5, which must not turn into height.
        EXPECT_EQ(v.z, 0.0f);
        MATH_Vector sight{};
        AI_Obj_GetSight(m_player, &sight);
        if (c.speed == 0.0f)
        {
            EXPECT_NEAR(sight.x, 1.0f, 1e-5f); // the orientation is kept
        }
        else
        {
            // The product equals the full speed only when the sight is a unit vector along the
            // flight.
            EXPECT_NEAR(sight.x * v.x + sight.y * v.y, c.speed, 1e-3f * c.speed); // he faces his flight
        }
        EXPECT_EQ(m_instance->tracks[2].function, m_fly);
    }
}

TEST_F(TalvanFreeFlyTest, TheCameraStickGivesHeightOnlyPastItsDeadZone)
{
    Fly(0.0f, {}, 0, 0.2f);
    EXPECT_EQ(Speed().z, 0.0f);
    Fly(0.0f, {}, 0, 0.6f);
    // Height takes the whole deflection, 5 * 0.6 = 3, without subtracting the dead zone.
    EXPECT_NEAR(Speed().z, 3.0f, 1e-4f);
    Set(m_instance, Talvan::mb_InputOn, 0); // without input the camera stick is not read
    Fly(0.0f, {}, 0, 0.6f);
    EXPECT_EQ(Speed().z, 0.0f);
}

TEST_F(TalvanFreeFlyTest, Buttons12And14LandHimUnlessTheExitIsSkippedThisFrame)
{
    for (const std::uint32_t button : {12u, 14u})
    {
        SCOPED_TRACE(button);
        // Landing may leave the track elsewhere, so each button starts with the flight at its
        // first step.
        m_instance->tracks[2].function = m_fly;
        m_instance->tracks[2].cursor = AI_Flow_StartCursor(m_fly);
        Set(m_instance, Talvan::mb_SkipFlyExit, 1);
        Set(m_instance, Talvan::mi_SubState, 0);
        Fly(1.0f, {0.0f, 1.0f, 0.0f}, 1u << button);
        EXPECT_NE(Get(m_instance, Talvan::mi_SubState), 1031) << "not landed";
        EXPECT_EQ(Get(m_instance, Talvan::mb_SkipFlyExit), 0);
        // A frame with the button up makes the next one a new press.
        Fly(1.0f, {0.0f, 1.0f, 0.0f}, 0);
        Fly(1.0f, {0.0f, 1.0f, 0.0f}, 1u << button);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1031) << "movement along the sight";
        EXPECT_EQ(Get(m_instance, Talvan::mi_NextMoveAction), -2);
        EXPECT_EQ(Speed().x, 0.0f);
        EXPECT_EQ(Speed().y, 0.0f);
    }
}

} // namespace talvan_freefly_test
