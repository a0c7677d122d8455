/*
 * Drives one swing pole through grab, swing and release, and checks both the script's variables
 * and the sight the pole really has. A test grabs first, because the kind of grab decides whether
 * an oscillation is added to the lean, then alternates a frame with a swing call that gives the
 * player's position. Lean() measures the result from outside the script, as the angle between the
 * current sight and the stored rest sight.
 */
#include "scripts/objects/swingpole.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace scripts;

namespace swingpole_test
{
constexpr float kStep = 0.05f;
// 5 * pi / 180 = 0.087266, in radians because Lean() returns what acos gives.
constexpr float kFiveDegrees = 0.087266f;

class SwingPoleTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&SwingPole::kModel});
        pole = Actor(SwingPole::kModel);
        // The pose is set before the init event, so the pole already has a known sight and up when
        // it initialises.
        AI_Obj_SetSightAndUp(pole, {0, 1, 0}, {0, 0, 1});
        AI_RaiseEvent(pole, kEventInit);
    }
    // The angle of the pole's sight from its rest sight.
    float Lean()
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(pole, &sight);
        const MATH_Vector rest = var<MATH_Vector>(pole, "mv_RestSight");
        const float cosine = sight.x * rest.x + sight.y * rest.y + sight.z * rest.z;
        // Rounding can put the dot product of two unit vectors slightly above 1, where acos would
        // return NaN.
        return std::acos(std::clamp(cosine, -1.0f, 1.0f));
    }
    OBJ_GameObject* pole = nullptr;
};

TEST_F(SwingPoleTest, ThePoleLeansTowardsThePlayerByItsHorizontalDistance)
{
    struct Case
    {
        float distance;
        float lean; // share of five degrees
    };
    // The lean is the distance over 2.5, capped at 1: 1.25 gives 0.5 and 4.0 stays at 1. The
    // player's z of 1 must not count, or 1.25 would become 1.6 and the share 0.64.
    for (const Case& c : {Case{2.5f, 1.0f}, Case{4.0f, 1.0f}, Case{1.25f, 0.5f}})
    {
        SCOPED_TRACE(c.distance);
        SwingPole::fn_Grab(RefOf(pole), 0);
        for (int f = 0; f < 60; ++f)
        {
            Frame(kStep);
            SwingPole::fn_Swing(RefOf(pole), {c.distance, 0, 1});
        }
        EXPECT_NEAR(var<float>(pole, "mf_Lean"), c.lean, 1e-3f);
        EXPECT_NEAR(Lean(), c.lean * kFiveDegrees, 1e-3f) << "no oscillation after a still grab";
    }
    SwingPole::fn_Swing(RefOf(pole), PositionOf(RefOf(pole)));
    EXPECT_TRUE(std::isfinite(Lean())) << "a player at the pole's foot gives no direction, and no NaN";
}

TEST_F(SwingPoleTest, AFullSwingOscillatesDiesOutAndAnUnknownGrabOnlySparks)
{
    SwingPole::fn_Grab(RefOf(pole), 2);
    EXPECT_EQ(var<float>(pole, "mf_Amplitude"), 1.0f);
    float widest = 0.0f;
    // Ten frames of 0.05 s are the half second in which the amplitude falls from 1 to 0.
    for (int f = 0; f < 10; ++f)
    {
        Frame(kStep);
        SwingPole::fn_Swing(RefOf(pole), {2.5f, 0, 0});
        widest = std::max(widest, Lean());
    }
    EXPECT_GT(widest, kFiveDegrees * 1.5f) << "the oscillation adds to the lean";
    EXPECT_EQ(var<float>(pole, "mf_Amplitude"), 0.0f) << "gone after half a second";
    m_diagnostics.clear();
    SwingPole::fn_Grab(RefOf(pole), 3);
    EXPECT_EQ(var<float>(pole, "mf_Lean"), 1.0f);
    EXPECT_NE(std::find(m_diagnostics.begin(), m_diagnostics.end(), "SwingPole : Invalid grab type recieved."),
              m_diagnostics.end());
}

TEST_F(SwingPoleTest, AReleasedPoleSettlesUprightAndStopsItsTrack)
{
    SwingPole::fn_Grab(RefOf(pole), 0);
    for (int f = 0; f < 40; ++f)
    {
        Frame(kStep);
        SwingPole::fn_Swing(RefOf(pole), {3, 0, 0});
    }
    // The pole must really lean here, or finding it upright after the release would prove nothing.
    ASSERT_GT(Lean(), 0.05f);
    SwingPole::fn_Release(RefOf(pole));
    const AI_Function* settle = ADDR32_ToPtrAs<AI_Function>(ResolveChecked({type::Function, SwingPole::kSettleKey}));
    EXPECT_EQ(AI_InstanceOfObject(pole)->tracks[2].function, settle);
    Frames(12, kStep);
    EXPECT_NEAR(Lean(), 0.0f, 1e-4f);
    EXPECT_EQ(AI_InstanceOfObject(pole)->tracks[2].function, nullptr);
    EXPECT_TRUE(AI_Obj_TestExtendedBits(pole, AI_kWaitForMessage)) << "asleep again once settled";
}

} // namespace swingpole_test
