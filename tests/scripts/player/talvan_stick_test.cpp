// The stick in the world: its angle held over a camera cut (not within half a second of an input reset)
// and given up on a release, the forward table (strength and angle both strict), the move request at and past
// the dead zone and while a direction is held, the flat world direction through the camera proxy, and the
// button latches.
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_stick.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/vector_expect.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_stick_test
{
// The camera proxy starts in the world's axes and the player faces +x, so a stick vector is also
// its world direction until a test turns the proxy.
class TalvanStickTest : public TalvanTest
{
protected:
    void SetUp() override
    {
        TalvanTest::SetUp();
        m_follower = Plain(); // the camera proxy, in the world's axes
        Set(m_instance, Talvan::mo_CameraFollower, RefOf(m_follower));
        AI_Obj_SetSightAndUp(m_player, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    }
    OBJ_GameObject* m_follower = nullptr;
};

TEST_F(TalvanStickTest, TheStickIsForwardPastItsStrengthAndWithinItsTolerance)
{
    struct Case
    {
        float strength, angle;
        std::int32_t alt;
        std::int32_t forward;
    };
    // With both limits at 0.5, an angle of 0.5 or a strength of 0.5 is already out. The last row
    // is a full turn plus 0.4, which has to be wrapped to 0.4 before it is compared.
    const Case cases[] = {{0.6f, 0.4f, 0, 1}, {0.6f, -0.4f, 0, 1}, {0.6f, 0.5f, 0, 0},
                          {0.5f, 0.0f, 0, 0}, {0.6f, 0.4f, 1, 1},  {0.6f, 6.2831853f + 0.4f, 0, 1}};
    for (const Case& c : cases)
    {
        // The alt flag selects the second strength and angle pair. When the alt row runs, the main
        // pair still holds 0.5 and 0 from the row before, which would answer 0, so reading the
        // wrong pair fails the test.
        Set(m_instance, c.alt ? Talvan::mf_StickAmountCopy : Talvan::mf_StickStrength, c.strength);
        Set(m_instance, c.alt ? Talvan::mf_StickAngleAlt : Talvan::mf_StickAngle, c.angle);
        std::int32_t out = -1;
        Talvan::fn_IsStickForward(m_ref, &out, 0.5f, 0.5f, c.alt);
        EXPECT_EQ(out, c.forward) << c.strength << " at " << c.angle << (c.alt ? " (alt)" : "");
    }
}

// In the request, i1 tells whether the stick asks for movement, vec1 carries the stick's world
// vector at its own length, and vec2 a direction of length 1 that falls back on the player's
// sight.
TEST_F(TalvanStickTest, TheMoveRequestFollowsTheStickOrTheHeldDirectionAndTheSightWithout)
{
    AI_Message request{};
    Set(m_instance, Talvan::mv_Stick, MATH_Vector{0.0f, 2.0f, 0.0f});
    // 0.25 is the dead zone's edge and still counts as no movement; the strength has to be above
    // it.
    Set(m_instance, Talvan::mf_StickStrength, 0.25f);
    Talvan::fn_GetStickMoveRequest(m_ref, &request);
    EXPECT_EQ(request.i1, 0) << "exactly at the dead zone";
    EXPECT_NEAR(request.vec2.x, 1.0f, 1e-5f) << "the sight";
    EXPECT_EQ(request.vec1.y, 0.0f);

    Set(m_instance, Talvan::mf_StickStrength, 0.8f);
    Talvan::fn_GetStickMoveRequest(m_ref, &request);
    EXPECT_EQ(request.i1, 1);
    EXPECT_NEAR(request.vec1.y, 2.0f, 1e-5f);
    EXPECT_NEAR(request.vec2.y, 1.0f, 1e-5f);

    // While the hold is on, the stored world direction wins over the live stick, which still
    // points along +y here.
    setVar<std::int32_t>(m_player, "mb_StickDirHeld", 1);
    setVar<MATH_Vector>(m_player, "mv_StickWorldDir", MATH_Vector{-3.0f, 0.0f, 0.0f});
    Talvan::fn_GetStickMoveRequest(m_ref, &request);
    EXPECT_NEAR(request.vec1.x, -3.0f, 1e-5f) << "the direction from before the camera change";
    EXPECT_NEAR(request.vec2.x, -1.0f, 1e-5f);

    MATH_Vector flat{};
    // The hold is still on, yet the result follows mv_Stick. Its y stays 1 and does not shrink to
    // 0.707, so the z is dropped before any scaling to length 1.
    Set(m_instance, Talvan::mv_Stick, MATH_Vector{0.0f, 1.0f, 1.0f});
    Talvan::fn_GetStickWorldDirFlat(m_ref, &flat);
    EXPECT_NEAR(flat.y, 1.0f, 1e-5f);
    EXPECT_EQ(flat.z, 0.0f);
}

TEST_F(TalvanStickTest, ACameraCutUnderAStillStickKeepsTheAngleUntilTheStickMovesAndAReleaseEndsTheHold)
{
    // Puts the last input reset far enough back that the half-second exception, tested further
    // down, does not apply.
    Set(m_instance, Talvan::mf_InputResetTime, -10.0f);
    float angle = 1.0f;
    // This call has to come before the cut: it stores the camera axes against which the later
    // change is noticed.
    Talvan::fn_GetStickAngle(m_ref, &angle, 0); // released: the camera's axes are taken
    EXPECT_EQ(angle, 0.0f);
    Set(m_instance, Talvan::mv_Stick, MATH_Vector{0.0f, 1.0f, 0.0f});
    Set(m_instance, Talvan::mf_StickStrength, 1.0f);
    Talvan::fn_GetStickAngle(m_ref, &angle, 0);
    EXPECT_NEAR(angle, -1.5707963f, 1e-5f) << "the stick to the left of a player facing +x";

    // The proxy turns by about 53 degrees. Without the hold the same stick would now give an angle
    // that differs by that much.
    AI_Obj_SetSightAndUp(m_follower, {0.6f, 0.8f, 0.0f}, {0.0f, 0.0f, 1.0f}); // the camera cuts
    Talvan::fn_GetStickAngle(m_ref, &angle, 0);
    EXPECT_NEAR(angle, -1.5707963f, 1e-5f) << "held over the cut";
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_StickDirHeld"), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mf_InputFactor), 0.0f);
    Set(m_instance, Talvan::mv_Stick, MATH_Vector{0.05f, 1.0f, 0.0f});
    Talvan::fn_GetStickAngle(m_ref, &angle, 0);
    EXPECT_NEAR(angle, -1.5707963f, 1e-5f) << "moved by 0.1 or less";

    Set(m_instance, Talvan::mv_Stick, MATH_Vector{0.0f, 0.0f, 0.0f});
    // The strength need not reach zero: 0.2 already counts as released. The answer drops to 0 and
    // the hold ends, while the stored angle is left as it was.
    Set(m_instance, Talvan::mf_StickStrength, 0.2f);
    Talvan::fn_GetStickAngle(m_ref, &angle, 0);
    EXPECT_EQ(angle, 0.0f) << "released";
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_StickDirHeld"), 0);
    EXPECT_NEAR(var<float>(m_player, "mf_StickAngleHeld"), -1.5707963f, 1e-5f) << "the last angle stays";
}

TEST_F(TalvanStickTest, WithinHalfASecondOfAnInputResetACameraCutStartsNoHold)
{
    TIM_Clock.realTimeSeconds = 20.0f;
    // The reset lies 20 - 19.7 = 0.3 s back, inside the half second. The same cut as in the test
    // above must then start no hold.
    Set(m_instance, Talvan::mf_InputResetTime, 19.7f);
    float angle = 1.0f;
    Talvan::fn_GetStickAngle(m_ref, &angle, 1); // released: the camera's axes are taken
    // With a last argument of 1 the angle is taken from the copied stick values, so those are the
    // ones set here.
    Set(m_instance, Talvan::mv_StickDirCopy, MATH_Vector{0.0f, 1.0f, 0.0f});
    Set(m_instance, Talvan::mf_StickAmountCopy, 1.0f);
    AI_Obj_SetSightAndUp(m_follower, {0.6f, 0.8f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Talvan::fn_GetStickAngle(m_ref, &angle, 1);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_StickDirHeld"), 0);
    MATH_Vector x{};
    AI_Obj_GetWorldAxisX(m_follower, &x);
    ExpectVectorEq(Get(m_instance, Talvan::mv_CameraAxisX), x); // the new camera is taken at once
}

TEST_F(TalvanStickTest, UsingAllButtonsSetsEveryLatchAndEndsTheHold)
{
    // Set beforehand so that the clearing shows; using up the buttons must also end a hold in
    // progress.
    Set(m_instance, Talvan::mb_Button5Held, 1);
    Talvan::fn_UseAllButtons(m_ref);
    for (const Var<std::int32_t> used : {Talvan::mb_Button0Used, Talvan::mb_Button1Used, Talvan::mb_Button2Used,
                                         Talvan::mb_Button3Used, Talvan::mb_Button4Used, Talvan::mb_Button5Used})
    {
        EXPECT_EQ(Get(m_instance, used), 1);
    }
    EXPECT_EQ(Get(m_instance, Talvan::mb_Button5Held), 0);
}

} // namespace talvan_stick_test
