// The Disciple's slow motion: idle after the first update, the default stages when the hold turns on,
// a stage easing the factor back within its real time, the overshoot carried down, the global slow
// motion's alternative speed, the guard's stages and a stage index past the six.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/base/engclock.h"

#include <gtest/gtest.h>

namespace disciple_slowmotion_test
{
using namespace disciple_fixture;

constexpr float kFrame = 1.0f / 60.0f;

class DiscipleSlowMotionTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        m_diagnostics.clear();
    }
    float Factor() { return AI_Obj_GetTimeFactor(discipleObject); }
    std::int32_t Count() { return Get(Block(), D::mi_SlowMotion_Count); }
    // The update alone with the world's frame time, which the stages take divided by the factor.
    void Step(float dt = kFrame)
    {
        TIM_Clock.frameTime = dt;
        D::fn_SlowMotion_Update(disciple);
    }
};

TEST_F(DiscipleSlowMotionTest, IdleAfterTheFirstUpdateAndTheHoldStartsTheDefaultStages)
{
    D::fn_SlowMotion_Clear(disciple);
    Step();
    EXPECT_EQ(Count(), -2);
    AI_Obj_SetTimeFactor(discipleObject, 0.5f);
    Step();
    EXPECT_FLOAT_EQ(Factor(), 0.5f) << "idle: the factor is left alone";

    AI_Obj_SetTimeFactor(discipleObject, 1.0f);
    Set(Block(), D::f_TimeFactor, 1.0f);
    Combat_Manager::fn_MainActorSpecialMode_Set(manager, 1);
    Step();
    EXPECT_EQ(Count(), 3) << "the default stages";
    for (int i = 0; i < 7; ++i)
    {
        Step();
    }
    EXPECT_GE(Factor(), 0.1f);
    EXPECT_LT(Factor(), 0.12f) << "about a tenth, and held";
    Combat_Manager::fn_MainActorSpecialMode_Set(manager, 0);
    for (int i = 0; i < 8; ++i)
    {
        Step();
    }
    EXPECT_NEAR(Factor(), 1.0f, 1e-4f) << "back within 0.1 s once the hold ends";
    EXPECT_FLOAT_EQ(Get(Block(), D::f_TimeFactor), Factor());
}

TEST_F(DiscipleSlowMotionTest, AFrameLongerThanTheTopStageCarriesTheRestDown)
{
    D::fn_SlowMotion_Clear(disciple);
    D::fn_SlowMotion_Push(disciple, 1.0f, 0.5f);
    D::fn_SlowMotion_Push(disciple, 0.1f, 0.5f);
    Step(0.25f);
    EXPECT_EQ(Count(), 1) << "the top stage ran out";
    EXPECT_NEAR(GetAt(Block(), D::f_SlowMotion_Remaining, 0), 0.85f, 1e-5f) << "its overshoot taken below";
}

TEST_F(DiscipleSlowMotionTest, TheGlobalSlowMotionsAlternativeSpeedAppliesAtOnceAndZeroIsTheSmallest)
{
    AI_Instance* b = Block();
    Set(b, D::mi_State, 112);
    GlobalSlowMotion(0.5f, 0.0f);
    Step();
    EXPECT_FLOAT_EQ(Factor(), 0.0001f);
    EXPECT_TRUE(Reported("DISCIPLE:: INVALID SlowMotion Speed"));
    EXPECT_FLOAT_EQ(GetAt(b, D::f_SlowMotion_Remaining, 0), 88888888.0f) << "stage 0 held by the global speed";

    // Outside the alternative's cases the normal speed runs as a stage.
    Set(b, D::mi_State, 51);
    AI_Act_SetAction(discipleObject, 26);
    GlobalSlowMotion(0.5f, 0.25f);
    Set(b, D::f_TimeFactor, 0.5f);
    Step();
    EXPECT_FLOAT_EQ(Factor(), 0.5f);

    // The global stored message gone: the stack is cleared and the factor back to 1.
    AI_Message none{};
    Combat_Manager::fn_CommunicationStorage_Set(manager, 2, none);
    Step();
    EXPECT_EQ(Count(), 0);
    EXPECT_FLOAT_EQ(Factor(), 1.0f);
}

TEST_F(DiscipleSlowMotionTest, TheGuardStagesFollowStageZeroAndAStagePastSixWritesNothing)
{
    AI_Instance* b = Block();
    D::fn_SlowMotion_Clear(disciple);
    D::fn_SlowMotion_Guard(disciple, 0.3f);
    EXPECT_EQ(Count(), 0) << "only during the global slow motion";
    GlobalSlowMotion(0.5f, 0.25f);
    D::fn_SlowMotion_Push(disciple, 0.2f, 0.5f);
    D::fn_SlowMotion_Push(disciple, 0.2f, 0.5f);
    D::fn_SlowMotion_Guard(disciple, 0.3f);
    EXPECT_EQ(Count(), 4) << "written as stages 1 to 3";
    EXPECT_FLOAT_EQ(GetAt(b, D::f_SlowMotion_Speed, 1), 0.5f);
    EXPECT_FLOAT_EQ(GetAt(b, D::f_SlowMotion_Duration, 2), 0.3f);
    EXPECT_FLOAT_EQ(GetAt(b, D::f_SlowMotion_Speed, 3), 3.0f);

    D::fn_SlowMotion_SetStage(disciple, 6, 1.0f, 1.0f);
    EXPECT_TRUE(Reported("Array Out of bound"));
    EXPECT_EQ(Count(), 4);
}

} // namespace disciple_slowmotion_test
