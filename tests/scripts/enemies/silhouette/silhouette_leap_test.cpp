// The Silhouette's leap: the plan, the flight and its end, and the actors it hurts once each.
#include "tests/scripts/enemies/silhouette/silhouette_fixture.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aitime.h"

#include <gtest/gtest.h>

namespace silhouette_leap_test
{
using namespace silhouette_fixture;

class SilhouetteLeapTest : public SilhouetteTest
{
protected:
    void SetUp() override
    {
        SilhouetteTest::SetUp();
        Start();
        S::fn_SetActorMode(me, S::kModeFighting);
        Set(Block(), S::mi_WaitFlags, 0);
        RunOnTrack2(Behaviour(S::mfn_Bhv_Leap));
        Set(Block(), S::mv_Nav_Position, PositionOf(me));
    }
    void RunLeap()
    {
        scripts::Procedure frame(me);
        S::bhv_Leap();
    }
};

// A location nearer than one and a half times the near distance is not leapt to.
TEST_F(SilhouetteLeapTest, ALocationTooNearIsNotLeaptTo)
{
    OBJ_GameObject* location = Plain();
    AI_Obj_SetPosition(location, {17.0f, 0.5f, 0.0f});
    Set(Block(), S::mo_Location, RefOf(location));
    for (const float near : {5.0f, 1.5f})
    {
        SCOPED_TRACE(near);
        Set(Block(), S::mf_LeapNearDistance, near);
        Set(Block(), S::mi_State, 15);
        RunLeap();
        EXPECT_FLOAT_EQ(Get(Block(), S::mf_LeapRemaining), 7.0f);
        EXPECT_EQ(Get(Block(), S::mi_State), near * 1.5f >= 7.0f ? 10 : 17);
        EXPECT_FLOAT_EQ(Get(Block(), S::mv_LeapDirection).x, 1.0f);
    }
}

// The flight flies toward the destination while it lies ahead and ends once it is passed.
TEST_F(SilhouetteLeapTest, TheFlightEndsWhenTheDestinationIsPassed)
{
    Set(Block(), S::mv_LeapDirection, MATH_Vector{1.0f, 0.0f, 0.0f});
    Set(Block(), S::mf_LeapStartTime, AI_Time_GetCurrent());
    Playing(5, false, 0.6f);
    Set(Block(), S::mv_LeapDestination, MATH_Vector{15.0f, 0.5f, 0.0f});
    Set(Block(), S::mi_State, 12);
    RunLeap();
    EXPECT_EQ(Get(Block(), S::mi_State), 12);
    EXPECT_FLOAT_EQ(Get(Block(), S::mf_LeapSpeed), 12.0f) << "far from the destination";
    EXPECT_NEAR(AI_Dyn_GetSpeedNorm(object), 12.0f, 1e-3f);
    Set(Block(), S::mv_LeapDestination, MATH_Vector{9.0f, 0.5f, 0.0f});
    RunLeap();
    EXPECT_EQ(Get(Block(), S::mi_State), 14);
    EXPECT_FLOAT_EQ(Get(Block(), S::mf_LeapSpeed), 0.0f);
    EXPECT_NEAR(AI_Dyn_GetSpeedNorm(object), 0.0f, 1e-5f);
    RunLeap();
    EXPECT_EQ(Get(Block(), S::mi_State), 10);
    EXPECT_EQ(Action(), 6);
}

// An actor already listed is not hurt again; a sixth one, with the list full, is neither kept nor hurt.
TEST_F(SilhouetteLeapTest, EachActorIsHurtOnceAndAFullListTakesNoMore)
{
    std::vector<ObjRef> actors;
    for (int i = 0; i < 6; ++i)
    {
        actors.push_back(RefOf(Plain()));
    }
    EXPECT_TRUE(S::HitList_Take(me, actors[0]));
    EXPECT_FALSE(S::HitList_Take(me, actors[0]));
    for (int i = 1; i < 5; ++i)
    {
        EXPECT_TRUE(S::HitList_Take(me, actors[i]));
    }
    EXPECT_FALSE(S::HitList_Take(me, actors[5]));
    EXPECT_TRUE(Reported("AI Error: ZDE history is out of bound. Need to use a bigger array"));
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(GetAt(Block(), S::mao_HitList, i), actors[i]);
    }
}

} // namespace silhouette_leap_test
