// The fight state's input handling of one frame: what it answers and what it leaves in the attack queue,
// with the stick, the buttons, the time power and the target set as each case needs.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_fightstep_test
{
// Runs the fight state's step once per case and compares its answer, the player's action and
// sub-state, and the six queue slots with what is expected. The fixture puts the player in state
// 10, sub-state 1123, with a camera along the world's axes, and each test then changes what its
// case needs. A step can change the sub-state, the action and the queue, so a test that steps
// again first puts back the values its next case depends on.
constexpr std::int32_t kAgreeRequest = 0x10000001;
constexpr std::int32_t kFrozenItem = 8;

using talvan_fight::kCombo;
using talvan_fight::kNothing;
using talvan_fight::Of;
using talvan_fight::Result;
constexpr Result kKeep = talvan_fight::kMoveDone;

class TalvanFightStepTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, because the lines below write to the player's instance
        // and use the action kit.
        TalvanFightTest::SetUp();
        RealFrame(1.0f);
        CameraAlongWorld();
        Set(m_instance, Talvan::mb_InputOn, 1);
        Set(m_instance, Talvan::mi_State, 10);
        Set(m_instance, Talvan::mi_SubState, 1123);
        m_kit->EndAction();
    }
    Result Step()
    {
        AI_Message out{};
        // The id starts at a mark other than zero, so an id the step leaves unwritten cannot pass
        // for a written zero.
        out.id = 99;
        // The stick is read back from the instance, so Stick() must be called before Step(). The
        // angle goes in without its sign; the signed angle stays in mf_StickAngle.
        Talvan::fn_FightStep(m_ref, &out, Get(m_instance, Talvan::mf_StickStrength),
                             std::fabs(Get(m_instance, Talvan::mf_StickAngle)));
        return Of(out);
    }
    void DrawWeapon()
    {
        Set(m_instance, Talvan::mb_HasMainWeapon, 1);
        Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
        // The draw is stamped one second before the present clock, so the weapon counts as drawn
        // for a while and not in this frame.
        Set(m_instance, Talvan::mf_MainWeaponDrawTime, TIM_Clock.realTimeSeconds - 1.0f);
    }
    void Stick(float strength, float angle)
    {
        Set(m_instance, Talvan::mf_StickStrength, strength);
        Set(m_instance, Talvan::mf_StickAngle, angle);
        // The stick vector points along +Y whatever the angle, so angle and vector are independent
        // inputs here. Stick(0.9, 2.0) gives an angle of 2.0 and a vector of (0, 0.9, 0).
        Set(m_instance, Talvan::mv_Stick, MATH_Vector{0.0f, strength, 0.0f});
    }
    // Writes all six slots and fills those not given with -1, the empty mark, so nothing stays
    // from an earlier case. Queue({2, 2}) leaves 2, 2, -1, -1, -1, -1 with the index at 0; entries
    // past the sixth are ignored.
    void Queue(std::vector<std::int32_t> slots, std::int32_t index = 0)
    {
        for (std::size_t i = 0; i < 6; ++i)
        {
            SetAt(m_instance, Talvan::mai_AttackQueue, static_cast<std::int64_t>(i), i < slots.size() ? slots[i] : -1);
        }
        Set(m_instance, Talvan::mi_AttackQueueIndex, index);
    }
    std::vector<std::int32_t> QueueNow() const
    {
        std::vector<std::int32_t> slots;
        for (std::int64_t i = 0; i < 6; ++i)
        {
            slots.push_back(GetAt(m_instance, Talvan::mai_AttackQueue, i));
        }
        return slots;
    }
    // An emptied queue needs both parts: -1 in all six slots and the index back at 0.
    bool Emptied() const
    {
        for (const std::int32_t slot : QueueNow())
        {
            if (slot != -1)
            {
                return false;
            }
        }
        return Get(m_instance, Talvan::mi_AttackQueueIndex) == 0;
    }
    void Target(float distance) { Set(m_instance, Talvan::mo_Target, RefOf(Enemy(distance))); }
};

TEST_F(TalvanFightStepTest, AFrozenItemAnswersNothingAndQueuesNoButton)
{
    for (const bool frozen : {true, false})
    {
        SCOPED_TRACE(frozen ? "frozen item" : "free item");
        Queue({});
        // In a combo step the end of the frame keeps the queue, so a queued press stays to be seen.
        Set(m_instance, Talvan::mi_SubState, 1113);
        m_kit->Play({{frozen ? kFrozenItem : 0, 0}}, 0);
        // Bit 2 of the buttons is the press that shows up as the value 2 in the first slot. The
        // free round proves that this same press does reach the queue, so the -1 of the frozen
        // round comes from the item's flag.
        PlayInput({InputFrame{.buttons = 1u << 2}});
        RealFrame(1.0f / 30.0f);
        const Result result = Step();
        if (frozen)
        {
            EXPECT_EQ(result, kNothing);
        }
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_AttackQueue, 0), frozen ? -1 : 2);
        RealFrame(1.0f / 30.0f);
    }
}

TEST_F(TalvanFightStepTest, AJumpWithTheStickAtRestLeavesTheGroundInPlace)
{
    DrawWeapon();
    for (const float angle : {0.0f, 1.5f, -2.9f})
    {
        SCOPED_TRACE(angle);
        Set(m_instance, Talvan::mi_SubState, 1123);
        // A strength of 0.1 counts as a stick at rest. The three angles differ widely, yet all
        // must give action 559.
        Stick(0.1f, angle);
        Press(0);
        EXPECT_EQ(Step(), kKeep);
        EXPECT_EQ(AI_Act_GetAction(m_player), 559);
        EXPECT_NE(Get(m_instance, Talvan::mi_State), 10) << "off the ground";
        // The jump has taken the player out of state 10, so the next angle needs the fight state
        // put back.
        Set(m_instance, Talvan::mi_State, 10);
        RealFrame(1.0f);
    }
}

// The jump's direction is the stick turned by the camera as it is now, not the direction the stick reading
// holds over a camera change.
TEST_F(TalvanFightStepTest, AJumpGoesWhereTheStickPointsThroughTheCameraNow)
{
    DrawWeapon();
    Stick(0.9f, 2.0f);
    setVar<std::int32_t>(m_player, "mb_StickDirHeld", 1);
    setVar<MATH_Vector>(m_player, "mv_StickWorldDir", MATH_Vector{1.0f, 0.0f, 0.0f});
    Press(0);
    EXPECT_EQ(Step(), kKeep);
    const MATH_Vector d = Get(m_instance, Talvan::mv_TurnTarget);
    // The stick vector is (0, 0.9, 0) and the camera lies along the world, so the unit direction
    // is (0, 1, 0). Had the held direction been used, x would be 1.
    EXPECT_NEAR(d.x, 0.0f, 1e-5f);
    EXPECT_NEAR(d.y, 1.0f, 1e-5f);
    EXPECT_NEAR(d.z, 0.0f, 1e-5f);
}

TEST_F(TalvanFightStepTest, TheEvadeFollowsTheStickAngle)
{
    DrawWeapon();
    struct Case
    {
        float angle;
        std::int32_t action;
        std::int32_t subState;
    };
    // Front and back ignore the sign of the angle, while the sides depend on it: 1.2 gives 554 and
    // -1.2 gives 549. Step() passes both as 1.2, so the side has to come from the signed angle on
    // the instance. The cases place the changes of direction between 0.7 and 1.2 and between 2.3
    // and 2.8.
    for (const Case& c :
         {Case{0.3f, 541, 1107}, Case{-0.7f, 541, 1107}, Case{1.2f, 554, 1104}, Case{2.2f, 554, 1104},
          Case{-1.2f, 549, 1103}, Case{-2.3f, 549, 1103}, Case{2.8f, 546, 1105}, Case{-3.0f, 546, 1105}})
    {
        SCOPED_TRACE(c.angle);
        Set(m_instance, Talvan::mi_SubState, 1123);
        m_kit->EndAction();
        Stick(0.9f, c.angle);
        Press(0);
        EXPECT_EQ(Step(), kKeep);
        EXPECT_EQ(AI_Act_GetAction(m_player), c.action);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.subState);
        RealFrame(1.0f);
    }
}

TEST_F(TalvanFightStepTest, WithTheTimePowerOnlyTheFirstSlotIsServedAndTheQueueEmptied)
{
    DrawWeapon();
    Ground();
    Set(m_instance, Talvan::mb_TimePowerOn, 1);
    struct Case
    {
        const char* what;
        float distance;
        std::vector<std::int32_t> queue;
        Result result;
        bool dash;
    };
    // The first two cases differ in distance, and the dash is expected at 3.0 but not at 1.0. In
    // the third the first slot is empty, so the answer is kNothing although the second slot holds
    // a 2.
    for (const Case& c : {Case{"close", 1.0f, {2, 3}, kCombo, false}, Case{"far", 3.0f, {3, 2}, kCombo, true},
                          Case{"nothing first", 1.0f, {-1, 2}, kNothing, false}})
    {
        SCOPED_TRACE(c.what);
        talvan_fight::g_answers[kAgreeRequest] = 0;
        Target(c.distance);
        Queue(c.queue);
        Set(m_instance, Talvan::mi_SubState, 1123);
        // The blur is the sign of the dash, so it is cleared first; otherwise the 1.0 left by the
        // far case would be read as a dash in the next one.
        Set(m_instance, Talvan::mf_BlurIntensity, 0.0f);
        EXPECT_EQ(Step(), c.result);
        EXPECT_EQ(Get(m_instance, Talvan::mf_BlurIntensity) == 1.0f, c.dash) << "the dash round a far target";
        if (c.result == kCombo)
        {
            EXPECT_TRUE(Emptied());
            EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1113);
        }
        RealFrame(1.0f);
    }
}

TEST_F(TalvanFightStepTest, ServingTheLastQueuedSlotEmptiesTheQueue)
{
    DrawWeapon();
    talvan_fight::g_answers[kAgreeRequest] = 0;
    const std::int32_t size = Get(m_instance, Talvan::mi_AttackQueueSize);
    // The first half needs a slot 0 that is not the last one, which a queue of size 1 could not
    // give.
    ASSERT_GT(size, 1);
    Target(1.0f);
    Queue({2, 2}, 0);
    Step();
    EXPECT_EQ(Get(m_instance, Talvan::mi_AttackQueueIndex), 1) << "not the last slot: the queue goes on";
    EXPECT_EQ(GetAt(m_instance, Talvan::mai_AttackQueue, 1), 2);

    std::vector<std::int32_t> full(static_cast<std::size_t>(size), 2);
    Queue(full, size - 1);
    // The step before may have left a combo sub-state, so the second half starts again from the
    // one SetUp chose.
    Set(m_instance, Talvan::mi_SubState, 1123);
    Step();
    EXPECT_TRUE(Emptied());
}

TEST_F(TalvanFightStepTest, ATargetLostBetweenQueuedAttacksEmptiesTheQueueAndStartsNothing)
{
    DrawWeapon();
    // No target now but a previous one still remembered is what makes the target count as lost.
    Set(m_instance, Talvan::mo_Target, kNoObject);
    OBJ_GameObject* gone = Enemy(1.0f);
    setVar<ObjRef>(m_player, "mo_PreviousTarget", RefOf(gone));
    Queue({2, 2});
    const std::int32_t before = AI_Act_GetAction(m_player);
    EXPECT_EQ(Step(), kNothing);
    EXPECT_TRUE(Emptied());
    EXPECT_EQ(var<ObjRef>(m_player, "mo_PreviousTarget"), kNoObject);
    EXPECT_EQ(AI_Act_GetAction(m_player), before);
}

} // namespace talvan_fightstep_test
