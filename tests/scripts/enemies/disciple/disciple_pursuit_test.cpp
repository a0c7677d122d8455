// The Disciple's pursuit helpers: the measured distance with the lead, the side step, the free-zone side
// test, the watch it falls back on, the target choice and the attack start.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "scripts/enemies/coordination/freezones.h"

#include <gtest/gtest.h>

#include <set>

namespace disciple_pursuit_test
{
using namespace disciple_fixture;

// Calls the decisions behind the Disciple's pursuit one at a time, with their inputs written into
// its block by hand: distances, side steps, the free-zone test, the start of a watch, the attack
// start and the target choice. The Disciple stands at the origin, and no test runs a frame, so
// fields that are written keep their values until a called function changes them. DistanceSq and
// Ask hide the output parameter of the script functions.
class DisciplePursuitTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        Set(Block(), D::v_Position, MATH_Vector{0.0f, 0.0f, 0.0f});
        m_diagnostics.clear();
    }
    float DistanceSq(ObjRef object, std::int32_t noLead = 0)
    {
        // A squared distance cannot be negative, so -1 would show that nothing was written.
        float out = -1.0f;
        D::fnf_Target_DistanceSq(disciple, &out, object, noLead);
        return out;
    }
    std::int32_t Ask(void (*f)(ObjRef, std::int32_t*))
    {
        // -7 is not an expected answer of any function asked here, so a call that writes nothing
        // fails its check.
        std::int32_t out = -7;
        f(disciple, &out);
        return out;
    }
};

TEST_F(DisciplePursuitTest, AnObjectWhereTheTargetsSightPointsIsMeasuredFromItsPredictedPlace)
{
    OBJ_GameObject* still = Plain();
    // The height of 3 tells the two measures apart: 16 + 9 = 25 in space, but 16 in the plane.
    AI_Obj_SetPosition(still, {4.0f, 0.0f, 3.0f});
    Set(Block(), D::v_TargetSight, MATH_Vector{-1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(DistanceSq(RefOf(still)), 25.0f) << "away from the sight: the full distance, height included";
    Set(Block(), D::v_TargetSight, MATH_Vector{1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(DistanceSq(RefOf(still)), 16.0f) << "along it: the predicted place, in the plane";
    EXPECT_FLOAT_EQ(DistanceSq(kNoObject), 0.0f);

    // The target: its recorded position and lead, less the Disciple's mean speed once the lead is fast.
    D::fn_Target_Set(disciple, RefOf(still));
    // The sight, position, lead and speed are written after the target is set, so the numbers
    // measured are these whatever setting a target does to them.
    Set(Block(), D::v_TargetSight, MATH_Vector{1.0f, 0.0f, 0.0f});
    Set(Block(), D::v_TargetPosition, MATH_Vector{4.0f, 0.0f, 0.0f});
    Set(Block(), D::v_Lead, MATH_Vector{1.0f, 0.0f, 0.0f});
    Set(Block(), D::v_SpeedMean, MATH_Vector{2.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(DistanceSq(RefOf(still)), 9.0f) << "4 + 1 - 2";
    EXPECT_FLOAT_EQ(DistanceSq(RefOf(still), 1), 25.0f) << "no lead correction";
    // At a lead of 0.4 the mean speed of 2 is not taken off, so the distance is 4 + 0.4; with the
    // correction it would have been 2.4.
    Set(Block(), D::v_Lead, MATH_Vector{0.4f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(DistanceSq(RefOf(still)), 4.4f * 4.4f) << "a slow lead is not corrected";
}

TEST_F(DisciplePursuitTest, TheSideStepIsRandomUnlessOnlyTheLeftCellIsFree)
{
    struct Case
    {
        std::int32_t left;
        std::int32_t right;
        std::set<std::int32_t> answers;
    };
    // A cell of 0 is free and 2 is blocked. The rows are not symmetric: a free left with a blocked
    // right gives only 59, while a free right with a blocked left still gives either answer.
    const Case cases[] = {{2, 2, {59, 60}}, {0, 0, {59, 60}}, {0, 2, {59}}, {2, 0, {59, 60}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.left * 10 + c.right);
        Set(Block(), D::mi_Grid_CellLeft, c.left);
        Set(Block(), D::mi_Grid_CellRight, c.right);
        std::set<std::int32_t> seen;
        // The choice is random, so it is drawn often enough for both answers to turn up; comparing
        // whole sets also catches an answer that should not occur.
        for (int i = 0; i < 64; ++i)
        {
            seen.insert(Ask(D::fni_SideStep_Choose));
        }
        EXPECT_EQ(seen, c.answers);
    }
}

TEST_F(DisciplePursuitTest, OnlyAKindTwoWithAFreeSideAsksForAFreeZone)
{
    // A thrown weapon's zone (id 4) round the Disciple.
    Enemies_FightManager::fn_FreeZone_Insert(RefOf(fightObject), kNoObject, kNoObject,
                                             Enemies_FightManager::kZoneSphere, 4, PositionOf(disciple), 2.0f, {}, 0.0f,
                                             1.0f, 0.5f);
    // One free side is enough, so the right one stays blocked. From here each check changes a
    // single condition, which makes it the cause of the answer.
    Set(Block(), D::mi_Grid_CellLeft, 0);
    Set(Block(), D::mi_Grid_CellRight, 2);
    // The zone and the free side are already in place, so the kind alone causes these refusals.
    for (std::int32_t kind : {0, 1, 3, 4})
    {
        Set(Block(), D::mi_Disciple_Kind, kind);
        EXPECT_EQ(Ask(D::fnb_FreeZone_SideTest), 0) << kind;
    }
    Set(Block(), D::mi_Disciple_Kind, 2);
    EXPECT_EQ(Ask(D::fnb_FreeZone_SideTest), 1);
    Set(Block(), D::mi_Grid_CellLeft, 2);
    EXPECT_EQ(Ask(D::fnb_FreeZone_SideTest), 0) << "both sides blocked";
    // The left side is freed again, leaving the removed zone as the only reason for the last
    // refusal.
    Set(Block(), D::mi_Grid_CellLeft, 0);
    Enemies_FightManager::fn_FreeZone_Clear(RefOf(fightObject), -1);
    EXPECT_EQ(Ask(D::fnb_FreeZone_SideTest), 0) << "in no zone";
}

TEST_F(DisciplePursuitTest, AWatchWithoutTargetOrWatchedActorWatchesTheMainActor)
{
    // The pursuit, its state and the attack flag are set first so that the watch has something to
    // replace: track 2 must end up in the fight, state 16 become 54 and the flag drop to 0.
    RunOnTrack2(D::af_Bhv_Pursuit);
    Set(Block(), D::mi_State, 16);
    Set(Block(), D::mi_AttackFlag, 1);
    D::fn_Watch_Start(disciple);
    EXPECT_EQ(Get(Block(), D::o_Watched), kMainActor);
    EXPECT_EQ(Get(Block(), D::o_Target), kNoObject) << "handed over to the watch";
    EXPECT_EQ(Get(Block(), D::mi_State), 54);
    EXPECT_EQ(Get(Block(), D::mi_Nav_Mode), 3);
    EXPECT_FLOAT_EQ(Get(Block(), D::f_PauseTimer), 0.25f);
    EXPECT_EQ(Get(Block(), D::mi_AttackFlag), 0) << "the turn given back";
    EXPECT_TRUE(Runs(2, D::bhv_Combat));
    const MATH_Vector point = Get(Block(), D::v_Watch_Point);
    // Bit 0x20 of the grid cell marks it as blocked, so it must be clear at the chosen point.
    EXPECT_EQ(Cell(point) & 0x20, 0) << "a free cell to watch from";
}

TEST_F(DisciplePursuitTest, TheAttackStartAnswersYesAndTurnsOnlyForATargetBehind)
{
    OBJ_GameObject* actor = Plain();
    struct Case
    {
        MATH_Vector at;
        MATH_Vector sight;
        std::int32_t action;
    };
    // The last two rows differ only in distance, 4 and 1, and both give the turning action 11:
    // being behind decides, not how far.
    const Case cases[] = {
        {{4.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 3},
        {{-4.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 11},
        {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 11},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.at.x);
        AI_Obj_SetPosition(actor, c.at);
        Set(Block(), D::v_Sight, c.sight);
        // No frame refreshes the direction to the target, so it is written to match the actor's
        // place. Against the sight along +x its dot product is 1 ahead and -1 behind.
        Set(Block(), D::v_ToTargetXY, MATH_Vector{c.at.x > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f});
        std::int32_t out = 0;
        D::fn_Attack_Start(disciple, &out, RefOf(actor));
        EXPECT_EQ(out, 1);
        EXPECT_EQ(AI_Act_GetAction(discipleObject), c.action);
        EXPECT_EQ(Get(Block(), D::o_Opponent), RefOf(actor));
        EXPECT_EQ(Get(Block(), D::o_LookAt), RefOf(actor));
    }
}

TEST_F(DisciplePursuitTest, TheTargetFilterAndTheMainActorOption)
{
    struct Case
    {
        std::int32_t options;
        std::int32_t notFlanked;
        std::int32_t filter;
    };
    // The last two filters differ by 16384, the single bit 0x4000, which is present when
    // mi_NotFlanked is 1. Option 0x10 gives the much smaller 2317 even with that field set.
    for (const Case& c : {Case{0x10, 1, 2317}, Case{0, 1, 84239}, Case{0, 0, 67855}})
    {
        Set(Block(), D::mi_Disciple_Options, c.options);
        Set(Block(), D::mi_NotFlanked, c.notFlanked);
        EXPECT_EQ(Ask(D::fni_Target_QueryFilter), c.filter);
    }
    Set(Block(), D::mi_Disciple_Options, 0x80);
    // The time in the state would grow with the frames, and none run here, so it is written by
    // hand before the choice.
    Set(Block(), D::f_StateElapsed, 1.0f);
    D::fn_Target_Choose(disciple, 0);
    EXPECT_EQ(Get(Block(), D::o_Target), kMainActor) << "option 0x80 takes the main actor";
    EXPECT_EQ(Get(Block(), D::o_Opponent), kMainActor);
}

} // namespace disciple_pursuit_test
