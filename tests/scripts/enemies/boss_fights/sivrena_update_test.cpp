// The boss model's per-frame tracks: which countdowns stand still in a cinematic, what a dying boss skips,
// the fall-out check by boss and fight, the rationed line of sight and the slide that stops short of the
// target.
#include "tests/scripts/enemies/boss_fights/sivrena_fixture.h"
#include "tests/support/noted_functions.h"

#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/base/engclock.h"
#include "platform/addr32.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

namespace sivrena_update_test
{
using namespace sivrena_fixture;

// Only the address of this function is used: the test of the dying boss stores it as the further
// behaviour that makes a settled path wait.
AI_Function g_otherBehaviour{};
const NotedFunctions g_noted{&g_otherBehaviour};

class SivrenaUpdateTest : public SivrenaTest
{
protected:
    // One run of the track as its instance runs it, with a frame time of 0.1 s.
    static void RunTrack(OBJ_GameObject* boss, int (*track)())
    {
        TIM_Clock.frameTime = 0.1f;
        scripts::Procedure frame(RefOf(boss));
        track();
    }
};

TEST_F(SivrenaUpdateTest, DuringACinematicTheBehaviourCountdownsStandStillAndTheOthersRun)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    // Each round sets all four countdowns again, so the second doesn't start from what the first
    // left. With a step of 0.1, a running 1.0 becomes 0.9, while 0.05 would fall to -0.05 and is
    // held at 0.
    for (const bool cinematic : {false, true})
    {
        SCOPED_TRACE(cinematic);
        SetCinematicRunning(cinematic);
        Set(b, S::mf_Timer52, 1.0f);
        Set(b, S::mf_SlowMotion_Delay, 1.0f);
        Set(b, S::mf_IdleTimer, 1.0f);
        Set(b, S::mf_Event_Delay, 0.05f);
        RunTrack(boss, S::bhv_Update);
        EXPECT_FLOAT_EQ(Get(b, S::mf_Timer52), cinematic ? 1.0f : 0.9f);
        EXPECT_FLOAT_EQ(Get(b, S::mf_SlowMotion_Delay), cinematic ? 1.0f : 0.9f);
        EXPECT_FLOAT_EQ(Get(b, S::mf_IdleTimer), 0.9f);
        EXPECT_FLOAT_EQ(Get(b, S::mf_Event_Delay), 0.0f) << "held at 0";
    }
}

TEST_F(SivrenaUpdateTest, ADyingBossSkipsTheSlideTheGridWallTheLineOfSightAndThePath)
{
    // State 53 is the living boss for comparison; 1000, 1200 and 1500 count as dying. Everything
    // is prepared alike for the four, so a difference in the results comes from the state alone.
    for (const std::int32_t state : {53, 1000, 1200, 1500})
    {
        SCOPED_TRACE(state);
        OBJ_GameObject* boss = OnlineBoss();
        AI_Instance* b = AI_InstanceOfObject(boss);
        Set(b, S::mi_State, state);
        Set(b, S::mo_Target, kMainActor);
        Set(b, S::mi_Slide_Type, 3);
        Set(b, S::mf_Slide_Strength, 1.0f);
        Set(b, S::mf_Slide_SpeedA, 10.0f);
        Set(b, S::mf_Slide_Limit, 5.0f);
        // With no delay left, a living boss requests a line of sight in this very run, which puts
        // the elapsed time back to 0. A dying one only lets it run on, from 5.0 to 5.1.
        Set(b, S::mf_LOS_Delay, 0.0f);
        Set(b, S::mf_LOS_Elapsed, 5.0f);
        // Reaching into a cell another actor holds, with the grid keeping on: the grid-wall process moves
        // it back. Its path settled while a further behaviour is set: the request waits 3 s for the next.
        Set(b, S::mb_GridWall_On, 1);
        AI_Obj_SetPosition(boss, {6.8f, 0.5f, 0.0f});
        const MATH_Vector neighbour{7.5f, 0.5f, 0.0f};
        AI_Grid_SetCellAtPoint(&neighbour, S::kCellHeld);
        Set(b, S::mi_Nav_State, 1);
        Set(b, S::mfn_Bhv_Extra, ADDR32_FromPtr(&g_otherBehaviour));
        Set(b, S::mf_Nav_CheckDelay, 0.0f);
        RunTrack(boss, S::bhv_Update);
        const bool dying = state != 53;
        // The slide's strength drops by the frame time, 1.0 to 0.9, only if the slide was updated
        // at all. An untouched 1.0 therefore shows that the whole step was skipped.
        EXPECT_EQ(Get(b, S::mf_Slide_Strength), dying ? 1.0f : 0.9f);
        EXPECT_EQ(PositionOf(RefOf(boss)).x < 6.8f, !dying);
        EXPECT_FLOAT_EQ(Get(b, S::mf_Nav_CheckDelay), dying ? 0.0f : 3.0f);
        EXPECT_FLOAT_EQ(Get(b, S::mf_LOS_Elapsed), dying ? 5.1f : 0.0f) << "a line-of-sight request";
    }
}

TEST_F(SivrenaUpdateTest, ABossFarAboveOrBelowItsLocationLosesItsHealthAndStartsTheDuelThatKills)
{
    const struct
    {
        std::int32_t kind;
        std::int32_t fight;
        float height;
        // A value of -1 marks the row in which the boss has not fallen far enough, so no duel
        // starts. The rows at -100 and -99 enclose the lower limit for the same boss and fight.
        std::int32_t done; // duel flags set before the duel
    } rows[] = {{S::kKindSivrena, 0, -100.0f, 2}, {S::kKindSivrena, 1, 120.0f, 3},  {S::kKindTorveli, 0, -150.0f, 2},
                {S::kKindTorveli, 1, -100.0f, 1}, {S::kKindSivrena, 2, -100.0f, 0}, {S::kKindSivrena, 0, -99.0f, -1}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.kind << " fight " << row.fight << " at " << row.height);
        OBJ_GameObject* boss = OnlineBoss(row.kind, row.fight);
        AI_Instance* b = AI_InstanceOfObject(boss);
        // The fall is measured against the height of this object, so the check needs one to be
        // set.
        Set(b, S::mo_HeightReference, RefOf(Plain()));
        // Only the height is replaced. The boss keeps its place in the plane, so nothing but the
        // fall can start the duel.
        MATH_Vector at = Get(b, S::mv_Nav_Position);
        at.z = row.height;
        AI_Obj_SetPosition(boss, at);
        RunTrack(boss, S::bhv_Monitor);
        if (row.done < 0)
        {
            EXPECT_EQ(Get(b, S::mi_HP), 100);
            continue;
        }
        // The duel the fall-out starts kills and sets the deadly duel's flag after the ones the check set;
        // with fight number 2 it is a normal duel, which gives the health back.
        const bool deadly = row.fight != 2;
        EXPECT_EQ(AI_Act_GetAction(boss), 91);
        EXPECT_EQ(Get(b, S::mi_HP), deadly ? 0 : 100);
        EXPECT_EQ(Get(b, S::mi_State), deadly ? 1200 : 450);
        for (std::int32_t i = 0; i < 4; ++i)
        {
            // For a deadly duel, flags 0 to done must be set: with done 2 the check sets 0 and 1,
            // the duel adds 2, and flag 3 stays 0. With fight number 2 all four stay 0.
            EXPECT_EQ(GetAt(b, S::mai_Duel_Done, i), i < (deadly ? row.done + 1 : 0) ? 1 : 0) << i;
        }
    }
}

TEST_F(SivrenaUpdateTest, TheFallOutCheckWaitsForTheBossToBeOnlineWithALocation)
{
    OBJ_GameObject* boss = Boss();
    Start(boss);
    AI_Instance* b = AI_InstanceOfObject(boss);
    Set(b, S::mo_HeightReference, RefOf(Plain()));
    Set(b, S::mv_Nav_Position, MATH_Vector{6.0f, 0.0f, -200.0f});
    // Each of the two runs lacks just one condition. This one has a location object and a boss far
    // below it but not the online mode; the later one is online without the object.
    RunTrack(boss, S::bhv_Monitor);
    EXPECT_EQ(Get(b, S::mi_HP), 100) << "set up, not online";
    S::fn_Mode_Set(RefOf(boss), S::kModeOnline);
    Set(b, S::mo_HeightReference, kNoObject);
    // The height is written again after the mode change, so the second run also starts at -200.
    Set(b, S::mv_Nav_Position, MATH_Vector{6.0f, 0.0f, -200.0f});
    RunTrack(boss, S::bhv_Monitor);
    EXPECT_EQ(Get(b, S::mi_HP), 100) << "no location object: no height to compare";
}

TEST_F(SivrenaUpdateTest, ASecondLineOfSightRequestWithinAFifthOfASecondIsReportedAndHonoured)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    Set(b, S::mo_Target, kMainActor);
    const char* text = "Watch'it,  TOO many Line Of Sight Request are done";
    // Counts whole lines equal to the text, so the odd spelling and the double space must match
    // the script's report exactly.
    const auto reports = [&] { return std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)); };
    S::fn_Sight_Reset(RefOf(boss));
    S::fn_LOS_Request(RefOf(boss));
    EXPECT_EQ(reports(), 0) << "ten seconds since the last";
    // No time passes between the two requests, so this one comes less than 0.2 s after the first.
    // It is reported but not dropped: the request stays set, with a wait of at least 0.2 s.
    S::fn_LOS_Request(RefOf(boss));
    EXPECT_EQ(reports(), 1);
    EXPECT_EQ(Get(b, S::mi_LOS_Requested), 1);
    EXPECT_GE(Get(b, S::mf_LOS_Wait), 0.2f);
}

TEST_F(SivrenaUpdateTest, ARayBlockedByAWallLowersTheSightOnlyOnceTheWaitAfterTheTestIsOver)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    // A thin wall across the line between boss and target: it fills x from 0.9 to 1.1, while the
    // ray runs from x 2.0 to 0.
    OBJ_GameObject* wall =
        AddCollisionObject(WOR_CurrentWorld, {MakeBoxElement({-0.1f, -2.0f, -1.0f}, {0.1f, 2.0f, 3.0f})},
                           Placement({1.0f, 0.0f, 0.0f}), 3.0f);
    Set(b, S::mv_Nav_Position, MATH_Vector{2.0f, 0.5f, 0.0f});
    Set(b, S::mo_Target, kMainActor);
    // The offset has to agree with the position set above: 2.0 - 2.0 and 0.5 - 0.5 put the target
    // at the origin, behind the wall.
    Set(b, S::mv_Target_Offset, MATH_Vector{-2.0f, -0.5f, 0.0f});
    Set(b, S::mi_LOS_Seen, 1);
    Set(b, S::mi_LOS_Requested, 1);
    // The delay, the wait and the countdown are all put to 0, so that the next update casts the
    // ray at once.
    Set(b, S::mf_LOS_Delay, 0.0f);
    Set(b, S::mf_LOS_Wait, 0.0f);
    Set(Self(), mf_Countdown, 0.0f);
    TIM_Clock.frameTime = 0.1f;
    S::fn_LOS_Update(RefOf(boss));
    EXPECT_EQ(Get(b, S::mi_LOS_Requested), 0) << "the ray was cast";
    EXPECT_FLOAT_EQ(Get(b, S::mf_LOS_Wait), 2.0f);
    EXPECT_EQ(Get(b, S::mi_LOS_Seen), 1) << "the blocked ray leaves the sight";
    // Less than one frame of 0.1 s, so the wait runs out within the next update. Only then is the
    // earlier sight given up, and a new wait of 1 s begins.
    Set(b, S::mf_LOS_Wait, 0.05f);
    S::fn_LOS_Update(RefOf(boss));
    EXPECT_EQ(Get(b, S::mi_LOS_Seen), 0) << "the wait is over";
    EXPECT_FLOAT_EQ(Get(b, S::mf_LOS_Wait), 1.0f);
    // The test put the wall into the current world itself and takes it out again.
    AI_Obj_Destroy(wall);
}

TEST_F(SivrenaUpdateTest, TheSlideStopsAQuarterPastAUnitShortOfTheTarget)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    const ObjRef me = RefOf(boss);
    // A full step of 5.0 * 0.1 = 0.5 would carry the boss from 1.5 to 1.0. The stopping distance
    // of 1.25 cuts it to 0.25.
    AI_Obj_SetPosition(boss, {1.5f, 0.0f, 0.0f});
    Set(b, S::mo_Target, kMainActor);
    Set(b, S::mv_Target_Offset, MATH_Vector{-1.5f, 0.0f, 0.0f});
    Set(b, S::mi_Slide_Type, 1);
    Set(b, S::mo_Slide_Toward, kMainActor);
    Set(b, S::mf_Slide_Strength, 2.0f);
    Set(b, S::mf_Slide_Speed, 5.0f);
    Set(b, S::mf_Slide_Limit, 5.0f);
    TIM_Clock.frameTime = 0.1f;
    S::fn_Reaction_Slide_Update(me);
    EXPECT_NEAR(PositionOf(me).x, 1.25f, 1e-4f);
    EXPECT_FLOAT_EQ(Get(b, S::mf_Slide_Strength), 1.9f);
    // The offset is brought in line with the new position by hand, since the second update must
    // see the target at 1.25 and not at the old 1.5.
    Set(b, S::mv_Target_Offset, MATH_Vector{-1.25f, 0.0f, 0.0f});
    S::fn_Reaction_Slide_Update(me);
    EXPECT_NEAR(PositionOf(me).x, 1.25f, 1e-4f) << "no step at the stopping distance";
    // The strength counts down like a time, 2.0 to 1.9 in one frame. 0.05 is less than a frame, so
    // this update ends the slide and clears its type and speed.
    Set(b, S::mf_Slide_Strength, 0.05f);
    S::fn_Reaction_Slide_Update(me);
    EXPECT_EQ(Get(b, S::mi_Slide_Type), 0) << "the slide's time ran out: it stopped";
    EXPECT_EQ(Get(b, S::mf_Slide_Speed), 0.0f);
}

} // namespace sivrena_update_test
