// The Disciple's motion track: the animation frequency taken over and ramped, the frame's hurt forgotten,
// the first-frame dynamics bit, and the death of a Disciple fallen far from its location.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/engclock.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"

#include <gtest/gtest.h>

namespace disciple_motion_test
{
using namespace disciple_fixture;

// Calls the animation frequency functions directly and leaves the hurt, the dynamics bit and the
// fall to whole frames, where the motion track does the work. The instance block is the shared
// state: the take-over on a change of action writes the frequency, its base and its target, and
// the update then moves the frequency toward that target. The set-up ends an action after Init so
// that player 0 exists before a test changes its speed, and clears the diagnostics so that a test
// sees its own.
class DiscipleMotionTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        // A fixed frame time makes the ramp's step predictable: at speed 1.0 the frequency moves
        // by 1/60 in a frame.
        TIM_Clock.frameTime = 1.0f / 60.0f;
        kit->EndAction(); // gives the Disciple its animation player 0
        m_diagnostics.clear();
    }
    // The speed the current action's animation plays at.
    void AnimationSpeed(float speed) { ANI_Get(discipleObject)->players[0]->controller.baseSpeed = speed; }
    float V(scripts::Var<float> v) { return Get(Block(), v); }
    // Setting and clearing no bits leaves the flags as they are and returns them, which makes this
    // a plain read.
    std::uint32_t DynamicsFlags() { return static_cast<std::uint32_t>(AI_Dyn_SetFlags(discipleObject, 0, 0)); }
};

TEST_F(DiscipleMotionTest, TheFrequencyIsTakenOverAtFirstAndKeepsItsRatioWhenTheActionChanges)
{
    AI_Instance* b = Block();
    // -1 matches no action or item, so the first call counts as a change and takes the speed over.
    Set(b, D::mi_LastAction, -1);
    Set(b, D::mi_LastActionItem, -1);
    Set(b, D::f_AnimFreq_Factor, 1.0f);
    AnimationSpeed(1.5f);
    D::fn_AnimFreq_TrackAction(disciple);
    EXPECT_FLOAT_EQ(V(D::f_AnimFreq), 1.5f) << "the animation's own speed, no ramp";
    EXPECT_FLOAT_EQ(V(D::f_AnimFreq_Base), 1.5f);
    EXPECT_FLOAT_EQ(V(D::f_AnimFreq_Target), 1.5f);

    // Played at half its base when the action changes: the new base keeps the half.
    Set(b, D::f_AnimFreq, 0.75f);
    AnimationSpeed(2.0f);
    D::fn_AnimFreq_TrackAction(disciple);
    EXPECT_FLOAT_EQ(V(D::f_AnimFreq), 0.75f) << "the same action and item: nothing";
    AI_Act_SetAction(discipleObject, 43);
    D::fn_AnimFreq_TrackAction(disciple);
    // 0.75 / 1.5 is a ratio of 0.5, and half of the new base 2.0 is 1.0. The target goes to the
    // full base, not to the half.
    EXPECT_FLOAT_EQ(V(D::f_AnimFreq), 1.0f);
    EXPECT_FLOAT_EQ(V(D::f_AnimFreq_Base), 2.0f);
    EXPECT_FLOAT_EQ(V(D::f_AnimFreq_Target), 2.0f);
    EXPECT_TRUE(m_diagnostics.empty());

    AnimationSpeed(0.0f);
    // A further new action is needed, because the animation's speed is taken over when the action
    // or item changes, not on every call.
    AI_Act_SetAction(discipleObject, 44);
    D::fn_AnimFreq_TrackAction(disciple);
    EXPECT_TRUE(Reported("AI Error: The Action Item Frequency is INVALID. Tell Someone"));
}

TEST_F(DiscipleMotionTest, TheRampClimbsTowardItsTargetAndEndsThereWithEveryRampValueZero)
{
    AI_Instance* b = Block();
    AnimationSpeed(1.0f);
    D::fn_AnimFreq_TrackAction(disciple);
    // Set after the take-over, which can write the target too.
    Set(b, D::f_AnimFreq_Target, 2.0f);
    Set(b, D::f_AnimFreq_Rate, 5.0f);
    Set(b, D::f_AnimFreq_Ramp, 1.0f);
    Set(b, D::f_AnimFreq_Speed, 0.0f);
    Set(b, D::f_AnimFreq_Accel, 0.0f);
    float last = V(D::f_AnimFreq);
    float lastSpeed = 0.0f;
    int frames = 0;
    // The exact comparison can end the loop because the update lands on the target itself; the
    // limit of 5000 frames stops a ramp that stalls.
    while (V(D::f_AnimFreq) != 2.0f && frames < 5000)
    {
        D::fn_AnimFreq_Update(disciple);
        ++frames;
        EXPECT_GE(V(D::f_AnimFreq), last);
        EXPECT_LE(V(D::f_AnimFreq), 2.0f) << "never past the target";
        EXPECT_GE(V(D::f_AnimFreq_Speed), lastSpeed);
        EXPECT_LE(V(D::f_AnimFreq_Speed), 5.0f);
        last = V(D::f_AnimFreq);
        lastSpeed = V(D::f_AnimFreq_Speed);
    }
    ASSERT_FLOAT_EQ(V(D::f_AnimFreq), 2.0f);
    // The zero checks below are made after one more update on the target, not on the frame that
    // arrives there.
    D::fn_AnimFreq_Update(disciple);
    for (const auto v : {D::f_AnimFreq_Accel, D::f_AnimFreq_Ramp, D::f_AnimFreq_Speed, D::f_AnimFreq_Rate})
    {
        EXPECT_EQ(V(v), 0.0f);
    }

    // A rate above its goal comes down to the goal at once.
    Set(b, D::f_AnimFreq_Target, 3.0f);
    Set(b, D::f_AnimFreq_Rate, 1.0f);
    Set(b, D::f_AnimFreq_Speed, 4.0f);
    D::fn_AnimFreq_Update(disciple);
    EXPECT_FLOAT_EQ(V(D::f_AnimFreq_Speed), 1.0f);
    EXPECT_NEAR(V(D::f_AnimFreq), 2.0f + 1.0f / 60.0f, 1e-5f);
}

TEST_F(DiscipleMotionTest, AHurtIsForgottenAtTheEndOfItsFrameAndAKindZeroIsNotTouched)
{
    AI_Instance* b = Block();
    Set(b, D::mi_Hurt_Kind, 0);
    Set(b, D::mi_Hurt_Rank, 3);
    Set(b, D::f_Hurt_Damage, 5.0f);
    D::fn_Hurt_ClearInfo(disciple);
    EXPECT_EQ(Get(b, D::mi_Hurt_Rank), 3);
    EXPECT_FLOAT_EQ(Get(b, D::f_Hurt_Damage), 5.0f);

    // Rank 3 and damage 5.0 are still in the block from the first half, so the frame below has to
    // clear them too. The rank rests at 1, not at 0.
    Set(b, D::mi_Hurt_Kind, 2);
    Set(b, D::mi_Hurt_Power, 4);
    Set(b, D::o_Hurt_Sender, kMainActor);
    Set(b, D::v_Hurt_Position, MATH_Vector{1.0f, 2.0f, 3.0f});
    Frame();
    EXPECT_EQ(Get(b, D::mi_Hurt_Kind), 0) << "the motion track runs after the behaviours";
    EXPECT_EQ(Get(b, D::mi_Hurt_Power), 0);
    EXPECT_EQ(Get(b, D::mi_Hurt_Rank), 1);
    EXPECT_EQ(Get(b, D::o_Hurt_Sender), kNoObject);
    EXPECT_EQ(Get(b, D::v_Hurt_Position).z, 0.0f);
    EXPECT_FLOAT_EQ(Get(b, D::f_Hurt_Damage), 0.0f);
}

TEST_F(DiscipleMotionTest, TheFirstFrameDynamicsBitGoesOnTheSecondFrame)
{
    AI_Instance* b = Block();
    ASSERT_TRUE(Runs(4, D::bhv_Motion));
    // Counting starts from 0: the bit survives the frame that counts to 1 and goes in the one that
    // counts to 2. Set again after that it stays, so the clearing hangs on that one count.
    Set(b, D::mi_FrameStamp, 0);
    AI_Dyn_SetFlags(discipleObject, 0x20000000, 0);
    Frame();
    EXPECT_EQ(Get(b, D::mi_FrameStamp), 1);
    EXPECT_NE(DynamicsFlags() & 0x20000000u, 0u);
    Frame();
    EXPECT_EQ(Get(b, D::mi_FrameStamp), 2);
    EXPECT_EQ(DynamicsFlags() & 0x20000000u, 0u);
    AI_Dyn_SetFlags(discipleObject, 0x20000000, 0);
    Frame();
    EXPECT_NE(DynamicsFlags() & 0x20000000u, 0u) << "once only";
}

TEST_F(DiscipleMotionTest, ADiscipleAHundredUnitsFromItsLocationDiesButOneWithoutLocationDoesNot)
{
    AI_Instance* b = Block();
    D::fn_ActorMode_Set(disciple, 4);
    AI_Obj_SetPosition(discipleObject, {2.0f, 0.5f, 120.0f});
    Frame();
    EXPECT_EQ(Get(b, D::mi_Dead), 0) << "no location: no height to fall from";
    EXPECT_NE(Get(b, D::mi_State), 179);

    OBJ_GameObject* location = Plain();
    AI_Obj_SetPosition(location, {0.0f, 0.0f, 20.5f});
    Set(b, D::o_Location, RefOf(location));
    Frame();
    EXPECT_NE(Get(b, D::mi_State), 179) << "99.5 units above it";
    // With the Disciple at height 120, 20.5 left 99.5, while 20.0 leaves exactly 100, which
    // already counts. Moving the location object is enough, so its position is read anew in the
    // frame.
    AI_Obj_SetPosition(location, {0.0f, 0.0f, 20.0f});
    Frame();
    EXPECT_EQ(Get(b, D::mi_State), 179) << "a hundred: death 15";
    EXPECT_EQ(AI_Act_GetAction(discipleObject), 15);
}

} // namespace disciple_motion_test
