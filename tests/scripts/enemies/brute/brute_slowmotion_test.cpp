// The Brute's slow motion: the global slow motion's alternative speed at once while it is down or
// dying, the normal speed staged otherwise, the default hurt stages, a stage index past the six and the
// rewind's reset of the factor.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/base/engclock.h"

#include <gtest/gtest.h>

using namespace brute_fixture;

namespace
{

// One frame at sixty a second. Step() hands it to the clock before each update, so an eased factor
// has moved only a little when it is checked.
constexpr float kFrame = 1.0f / 60.0f;

class BruteSlowMotionTest : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        b = Block();
        // Cleared last, so that messages from the set-up cannot satisfy a later Reported().
        m_diagnostics.clear();
    }
    float Factor() { return AI_Obj_GetTimeFactor(bruteObject); }
    void Step(float dt = kFrame)
    {
        TIM_Clock.frameTime = dt;
        B::fn_SlowMotion_Update(brute);
    }

    AI_Instance* b = nullptr;
};

TEST_F(BruteSlowMotionTest, DownOrDyingTheAlternativeSpeedAppliesAtOnce)
{
    struct Case
    {
        std::int32_t state;
        bool alternative;
    };
    const Case cases[] = {{131, true}, {172, true}, {173, true}, {130, false}, {170, false}};
    for (const Case& c : cases)
    {
        // Each case starts with no stages and a factor of 1, so nothing reached by the case before
        // can pass for this one's result.
        SCOPED_TRACE(c.state);
        B::fn_SlowMotion_Clear(brute);
        Set(b, B::mf_TimeFactor, 1.0f);
        Set(b, B::mi_State, c.state);
        GlobalSlowMotion(0.5f, 0.2f);
        Step();
        if (c.alternative)
        {
            EXPECT_FLOAT_EQ(Factor(), 0.2f);
            EXPECT_FLOAT_EQ(Get(b, B::mf_TimeFactor), 0.2f);
        }
        else
        {
            // Only a lower bound: a single frame eases from 1 toward 0.5 and need not arrive, but
            // it must not drop to the alternative 0.2.
            EXPECT_GE(Factor(), 0.5f) << "the normal speed, eased toward as a stage";
        }
        // The value is a multiple of 8, the spacing of floats of this size, so it is held exactly
        // and can be compared with EXPECT_EQ.
        EXPECT_EQ(GetAt(b, B::maf_SlowMotion_Remaining, 0), 88888888.0f) << "the global stage is held";
        Set(Self(), mi_SlowMotionActive, 0);
    }
    Set(b, B::mi_State, 131);
    // An alternative speed of 0 is reported and replaced by 0.0001, so the factor never becomes
    // zero here.
    GlobalSlowMotion(0.5f, 0.0f);
    Step();
    EXPECT_TRUE(Reported("INVALID SlowMotion Speed"));
    EXPECT_FLOAT_EQ(Factor(), 0.0001f);
}

TEST_F(BruteSlowMotionTest, TheDefaultStagesAndTheSixStageLimit)
{
    B::fn_Hurt_SlowMotionDefault(brute);
    EXPECT_EQ(Get(b, B::mi_SlowMotion_Stages), 3);
    EXPECT_EQ(GetAt(b, B::maf_SlowMotion_Remaining, 1), 100000000.0f);
    // The slots are 0 to 5, so 6 is the first index outside. The call is reported and the count
    // stays at 3.
    B::fn_SlowMotion_SetStage(brute, 6, 1.0f, 0.5f);
    EXPECT_TRUE(Reported("Array Out of bound"));
    EXPECT_EQ(Get(b, B::mi_SlowMotion_Stages), 3);
    // Three default stages and five pushes would make eight; the count stops at 6, so the last two
    // pushes have no effect.
    for (int i = 0; i < 5; ++i)
    {
        B::fn_SlowMotion_Push(brute, 1.0f, 0.5f);
    }
    EXPECT_EQ(Get(b, B::mi_SlowMotion_Stages), 6) << "a push onto a full stack is ignored";
    B::fn_SlowMotion_Clear(brute);
    EXPECT_EQ(Get(b, B::mi_SlowMotion_Stages), 0);
    EXPECT_FLOAT_EQ(Factor(), 1.0f);
}

TEST_F(BruteSlowMotionTest, TheRewindResetsTheFactorOnlyWhileIdleAndNothingHolds)
{
    struct Case
    {
        std::int32_t stages;
        bool global;
        bool hold;
        float after;
    };
    // The first row meets every condition for the reset. Each other row breaks just one of them: a
    // stage count of 1, an active global slow motion, or the manager's special mode.
    const Case cases[] = {
        {-2, false, false, 1.0f}, {1, false, false, 0.5f}, {-2, true, false, 0.5f}, {-2, false, true, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stages * 100 + c.global * 10 + c.hold);
        Set(b, B::mi_SlowMotion_Stages, c.stages);
        Set(Self(), mi_SlowMotionActive, c.global ? 1 : 0);
        Combat_Manager::fn_MainActorSpecialMode_Set(manager, c.hold ? 1 : 0);
        // Set anew for each case: 1.0 afterwards proves a reset, 0.5 proves that the factor was
        // left alone.
        AI_Obj_SetTimeFactor(bruteObject, 0.5f);
        B::fn_SlowMotion_ResetOnRewind(brute);
        EXPECT_FLOAT_EQ(Factor(), c.after);
    }
}

} // namespace
