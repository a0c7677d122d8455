// The Disciple's damage: the threshold rule and its rounding, the slow-motion stack, the action windows and
// its answers to the information query.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace disciple_damage_test
{
using namespace disciple_fixture;

class DiscipleDamageTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
    }
    // Puts the Disciple into a known state before each blow. The maximum goes in before fn_HP_Set
    // because the ratio is checked even in the cases where no damage is done, and the reached flag
    // is cleared so that one case can't pass its result on to the next.
    void Life(std::int32_t hp, std::int32_t max, std::int32_t threshold)
    {
        Set(Block(), D::mi_HP_Max, max);
        Set(Block(), D::mi_HP_Threshold, threshold);
        Set(Block(), D::mi_HP_ThresholdReached, 0);
        D::fn_HP_Set(disciple, hp);
    }
    std::int32_t Info(std::int32_t flags)
    {
        // A value the checks below never expect, so a query that leaves its output unwritten can't
        // pass for an answer of 0.
        std::int32_t out = -1;
        D::fni_GetActorInfo(disciple, &out, flags);
        return out;
    }
    // Only an answer of exactly 1 counts as inside; an output left at -1 reads as outside, the
    // same as 0.
    bool InWindow(std::int32_t action, float progress, std::int32_t stillOnly = 0, std::int32_t ignore = 0)
    {
        std::int32_t out = -1;
        D::fnb_Action_InWindow(disciple, &out, action, progress, stillOnly, ignore);
        return out == 1;
    }
};

TEST_F(DiscipleDamageTest, HitPointsFallToTheThresholdAndATenthBeyondIt)
{
    struct Case
    {
        std::int32_t hp, max, threshold;
        float damage;
        // minimum = 1 keeps the last hit point; mayPass = 1 lifts that protection and also lets a
        // large enough left-over kill at the threshold.
        std::int32_t minimum, mayPass;
        std::int32_t left;
        // True only when this blow brings life down to the threshold: 100 - 60 = 40 counts, while
        // a Disciple already at 40 or below gives false.
        bool reached;
    };
    // Worked through for 50 - 60 with threshold 40: 10 points bring life to 40, the 50 left over
    // count a tenth, 5, and 35 remain. For 2 - 100 the tenth is 10, more than the life left, so
    // minimum decides between 1 and 0.
    const Case cases[] = {
        {100, 100, 40, 30.0f, 0, 0, 70, false},
        {100, 100, 40, 60.0f, 0, 0, 40, true},
        {100, 100, 40, 70.0f, 0, 0, 39, true}, // the 10 beyond count a tenth
        {40, 100, 40, 50.0f, 1, 0, 35, false}, // already at the threshold: a tenth of 50
        {40, 100, 40, 5.0f, 0, 0, 39, false},  // a tenth of 5, at least 1
        {10, 100, 0, 2.5f, 0, 0, 8, false},    // halves go to the even
        {10, 100, 0, 3.5f, 0, 0, 6, false},
        {50, 100, 40, 60.0f, 0, 1, 0, true}, // the left-over reaches the threshold: mayPass kills
        {50, 100, 40, 60.0f, 0, 0, 35, true},
        {2, 100, 40, 100.0f, 1, 0, 1, false}, // minimum keeps one point
        {2, 100, 40, 100.0f, 1, 1, 0, false}, // unless mayPass
        {70, 100, 40, 0.0f, 0, 0, 70, false}, // no damage, nothing happens
        {70, 100, 40, NAN, 0, 0, 70, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hp << " - " << c.damage << " min " << c.minimum << " pass " << c.mayPass);
        Life(c.hp, c.max, c.threshold);
        D::fn_Hurt_ApplyDamage(disciple, c.damage, c.minimum, c.mayPass);
        EXPECT_EQ(Get(Block(), D::mi_HP), c.left);
        EXPECT_FLOAT_EQ(Get(Block(), D::f_HP_Ratio), static_cast<float>(c.left) / c.max);
        EXPECT_EQ(Get(Block(), D::mi_HP_ThresholdReached), c.reached ? 1 : 0);
        // The fourth case expects no dialog right after two that do, so the check has to concern
        // the present blow alone.
        EXPECT_EQ(DialogAsked(4), c.reached) << "dialog category 4";
    }
}

TEST_F(DiscipleDamageTest, TheSlowMotionStackTakesSixStagesAndRestartsFromIdle)
{
    AI_Instance* b = Block();
    // A negative count means idle: the push starts again at stage 0 and leaves a count of 1, not
    // -1.
    Set(b, D::mi_SlowMotion_Count, -2);
    D::fn_SlowMotion_Push(disciple, 0.5f, 0.25f);
    EXPECT_EQ(Get(b, D::mi_SlowMotion_Count), 1);
    EXPECT_FLOAT_EQ(GetAt(b, D::f_SlowMotion_Duration, 0), 0.5f);
    EXPECT_FLOAT_EQ(GetAt(b, D::f_SlowMotion_Remaining, 0), 0.5f);
    EXPECT_FLOAT_EQ(GetAt(b, D::f_SlowMotion_Speed, 0), 0.25f);
    // One stage is present already, so durations 1 to 5 fill stages 1 to 5 and the push of 6.0
    // finds no room; stage 5 therefore keeps 5.0.
    for (int i = 0; i < 6; ++i)
    {
        D::fn_SlowMotion_Push(disciple, 1.0f + i, 1.0f);
    }
    EXPECT_EQ(Get(b, D::mi_SlowMotion_Count), 6) << "the seventh is dropped";
    EXPECT_FLOAT_EQ(GetAt(b, D::f_SlowMotion_Duration, 5), 5.0f);

    D::fn_Hurt_SlowMotionDefault(disciple);
    EXPECT_EQ(Get(b, D::mi_SlowMotion_Count), 3) << "emptied first";
    EXPECT_FLOAT_EQ(GetAt(b, D::f_SlowMotion_Duration, 1), 100000000.0f);
    EXPECT_FLOAT_EQ(GetAt(b, D::f_SlowMotion_Speed, 1), 0.1f);

    // Three stages are present, so stage 0 is kept and stages 1 to 3 are written, giving a count
    // of 4. The duration passed in goes to the middle one of the three, stage 2.
    D::fn_Hurt_SlowMotionLong(disciple, 0.25f);
    EXPECT_EQ(Get(b, D::mi_SlowMotion_Count), 4) << "two or more present: written as stages 1 to 3";
    EXPECT_FLOAT_EQ(GetAt(b, D::f_SlowMotion_Duration, 2), 0.25f);
    EXPECT_FLOAT_EQ(GetAt(b, D::f_SlowMotion_Speed, 3), 6.0f);

    // With the count at 0 the three stages begin at stage 0, and the duration passed in lands in
    // stage 1, again the middle one.
    Set(b, D::mi_SlowMotion_Count, 0);
    D::fn_Hurt_SlowMotionShort(disciple, 0.5f);
    EXPECT_EQ(Get(b, D::mi_SlowMotion_Count), 3);
    EXPECT_FLOAT_EQ(GetAt(b, D::f_SlowMotion_Speed, 0), 0.1f);
    EXPECT_FLOAT_EQ(GetAt(b, D::f_SlowMotion_Duration, 1), 0.5f);
}

TEST_F(DiscipleDamageTest, ActionWindowsFollowTheActionsTable)
{
    Set(Block(), D::o_Target, kNoObject);
    // Below -2 and without a target, so that the state time can't open the window for action 25
    // and the table cases depend on action, progress and ignore.
    Set(Block(), D::f_State_Time, -5.0f);
    struct Case
    {
        std::int32_t action;
        float progress;
        std::int32_t ignore;
        bool inside;
    };
    const Case cases[] = {
        {15, 0.171f, 0, false}, {15, 0.2f, 0, true},  {25, 0.0f, 1, true},
        {25, 0.0f, 0, false},   {97, 0.0f, 1, false}, // the kit's actions last no time: the timed window is empty
        {66, 0.5f, 0, false},   {40, 0.9f, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.action << " at " << c.progress);
        EXPECT_EQ(InWindow(c.action, c.progress, 0, c.ignore), c.inside);
    }
    Set(Block(), D::f_State_Time, 0.0f);
    EXPECT_TRUE(InWindow(25, 0.0f)) << "state time above -2 without a target";
    // Action 40 was outside in the table; it is inside now because it is judged as 25, which the
    // state time of 0 has just opened.
    Set(Block(), D::mi_State, 106);
    EXPECT_TRUE(InWindow(40, 0.0f)) << "state 106 treats every action as 25";

    std::int32_t timed = 0;
    // Both ends of the range 97 to 99 and their outer neighbours. The output isn't reset between
    // calls, so action 100 passes only if the 1 left by 99 is overwritten with 0.
    for (std::int32_t action : {96, 97, 99, 100})
    {
        D::fnb_Action_HasTimedWindow(disciple, &timed, action);
        EXPECT_EQ(timed, action >= 97 && action <= 99 ? 1 : 0) << action;
    }
}

TEST_F(DiscipleDamageTest, TheInformationQueryAnswersByTheFirstFlagPresent)
{
    // Life, maximum, allied type, kind and state all get different values, so each number that
    // comes back tells which field answered a combined question.
    Life(70, 100, 40);
    Set(Block(), D::mi_AlliedType, 3);
    Set(Block(), D::mi_Disciple_Kind, 5);
    Set(Block(), D::mi_State, 2);
    EXPECT_EQ(Info(0x2 | 0x4), 70) << "hit points before the maximum";
    EXPECT_EQ(Info(0x4), 100);
    EXPECT_EQ(Info(0x1 | 0x2), 5);
    EXPECT_EQ(Info(0x10 | 0x80), 3) << "allied type before the mode";
    EXPECT_EQ(Info(0x8000), 0);
    EXPECT_EQ(Info(0), 0);
    EXPECT_EQ(Info(0x400), 1) << "able to react";
    EXPECT_EQ(Info(0x200), 0);
    // Life equal to the threshold already counts as at it; at 70 the same flag 0x8000 gave 0.
    Life(40, 100, 40);
    EXPECT_EQ(Info(0x8000), 1);
    EXPECT_EQ(Info(0x10000), 1);
    Set(Block(), D::mi_HP_ThresholdReached, 1);
    EXPECT_EQ(Info(0x10000), 0) << "reached in this frame";
    for (std::int32_t state : {0, 133, 166, 190, 201})
    {
        Set(Block(), D::mi_State, state);
        EXPECT_EQ(Info(0x400), 0) << state;
    }
    // Returns to a state that can react, so the refusals below come from the action alone.
    Set(Block(), D::mi_State, 2);
    AI_Act_SetAction(discipleObject, 15);
    EXPECT_EQ(Info(0x800), 0) << "the death action never reacts";
    AI_Act_SetAction(discipleObject, 25);
    EXPECT_EQ(Info(0x400), 0);
    EXPECT_EQ(Info(0x800), 1) << "strict lets action 25 through";
}

} // namespace disciple_damage_test
