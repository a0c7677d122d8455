// The Horde's slow motion: the special mode's profile (1.0 toward 0.1 in 0.1 s, held, back to 1.0 in
// 0.1 s once the mode ends), a full stack that ignores a seventh push, an index past the six reported,
// and the overshoot of an entry that runs out taken from the entry below alone.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/base/engclock.h"
#include "scripts/enemies/horde/horde_modes.h"
#include "scripts/enemies/horde/horde_slowmotion.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace horde_slowmotion_test
{
using namespace horde_fixture;

class HordeSlowMotionTest : public EngagedHordeTest
{
protected:
    float Factor() { return AI_Obj_GetTimeFactor(hordeObject); }
    // The update alone, with the world's frame time given: the actor's own frame is that times its factor,
    // and the update divides it back out.
    void Step(float dt)
    {
        TIM_Clock.frameTime = dt;
        H::fn_SlowMotion_Update(horde);
    }
    std::int32_t Count() { return Get(b, H::mi_SlowMotion_Count); }
};

// Within an entry each frame moves the last factor toward the entry's own by the share of the entry's time
// that has passed, reaching it as the time runs out: 1.0 to 0.1 over six frames of 60 a second, 0.1 held.
TEST_F(HordeSlowMotionTest, TheSpecialModeSlowsToATenthHoldsItAndComesBackInATenthOfASecond)
{
    constexpr float kFrame = 1.0f / 60.0f;
    H::fn_SlowMotion_Clear(horde);
    Step(kFrame);
    EXPECT_EQ(Count(), -2) << "an empty stack asks for a reset";
    Combat_Manager::fn_MainActorSpecialMode_Set(manager, 1);
    Step(kFrame);
    EXPECT_EQ(Count(), 3) << "the standard profile";
    EXPECT_FLOAT_EQ(Factor(), 1.0f) << "the starting frame leaves the factor";
    Step(kFrame);
    EXPECT_NEAR(Factor(), 0.85f, 1e-4f) << "a sixth of the first 0.1 s";
    Step(kFrame);
    EXPECT_NEAR(Factor(), 0.6f, 1e-4f) << "a third of the way from the last factor, not a line from 1.0";
    for (int i = 0; i < 5; ++i)
    {
        Step(kFrame);
    }
    const float held = Factor();
    EXPECT_FLOAT_EQ(held, 0.1f) << "the entry's factor reached as its time ran out";
    for (int i = 0; i < 20; ++i)
    {
        Step(kFrame);
    }
    EXPECT_FLOAT_EQ(Factor(), 0.1f) << "held while the mode lasts";
    Combat_Manager::fn_MainActorSpecialMode_Set(manager, 0);
    Step(kFrame);
    EXPECT_EQ(Count(), 1) << "replaced by the return";
    EXPECT_GT(Factor(), held);
    for (int i = 0; i < 6; ++i)
    {
        Step(kFrame);
    }
    EXPECT_FLOAT_EQ(Factor(), 1.0f) << "back within 0.1 s";
    Step(kFrame);
    EXPECT_EQ(Count(), -2);
    EXPECT_FLOAT_EQ(Factor(), 1.0f);
}

TEST_F(HordeSlowMotionTest, ASeventhPushIsIgnoredAndAnIndexPastTheSixIsReported)
{
    H::fn_SlowMotion_Clear(horde);
    for (int i = 0; i < 7; ++i)
    {
        H::fn_SlowMotion_Push(horde, 1.0f + static_cast<float>(i), 0.5f);
    }
    EXPECT_EQ(Count(), 6);
    EXPECT_FLOAT_EQ(GetAt(b, H::maf_SlowMotion_Duration, 5), 6.0f);
    m_diagnostics.clear();
    H::fn_SlowMotion_SetEntry(horde, 6, 9.0f, 0.2f);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "Array Out of bound"), 1);
    EXPECT_EQ(Count(), 6);
    H::fn_SlowMotion_Clear(horde);
    H::fn_SlowMotion_SetEntry(horde, 2, 1.0f, 0.2f);
    EXPECT_EQ(Count(), 3) << "the count grows to the index";
}

TEST_F(HordeSlowMotionTest, AnEntryThatRunsOutPassesOnlyItsOvershootToTheOneBelow)
{
    H::fn_SlowMotion_Clear(horde);
    Set(b, H::mf_SlowMotion_TimeFactor, 1.0f);
    H::fn_SlowMotion_Push(horde, 1.0f, 1.0f);
    H::fn_SlowMotion_Push(horde, 1.0f, 1.0f);
    H::fn_SlowMotion_Push(horde, 0.05f, 1.0f);
    Step(0.08f);
    EXPECT_EQ(Count(), 2);
    EXPECT_NEAR(GetAt(b, H::maf_SlowMotion_Remaining, 1), 0.97f, 1e-5f) << "0.03 past the top entry's end";
    EXPECT_FLOAT_EQ(GetAt(b, H::maf_SlowMotion_Remaining, 0), 1.0f) << "the next one below is untouched";
}

TEST_F(HordeSlowMotionTest, SwitchedOffMidEntryTheActorRunsAtNormalSpeedAgain)
{
    H::fn_SlowMotion_Clear(horde);
    H::fn_SlowMotion_Push(horde, 1.0f, 0.1f);
    Step(0.5f);
    ASSERT_LT(Factor(), 1.0f);
    H::fn_SetMode(horde, 2);
    EXPECT_FLOAT_EQ(Factor(), 1.0f) << "its update stops with track 0: the death timer runs at its normal pace";
    EXPECT_EQ(Count(), 0);
}

} // namespace horde_slowmotion_test
