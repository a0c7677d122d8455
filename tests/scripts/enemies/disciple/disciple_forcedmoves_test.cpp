// The Disciple moved by script: slides to a point, pushes along a direction, the knock-back's ramp, the
// free way for a move, the placing beside an object and the free-zone steering's reaction states.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/engclock.h"

#include "scripts/enemies/coordination/freezones.h"

#include <gtest/gtest.h>

#include <cmath>

namespace disciple_forcedmoves_test
{
using namespace disciple_fixture;

// Drives the Disciple's forced motion by hand and reads back where it stands and what its
// variables hold. The set-up raises the init event, fixes the frame time at a 60th of a second and
// puts the Disciple at (2, 0.5, 0). Slides are started through the script's own call, while pushes
// and the knock-back are started by writing their variables; one call of the update procedure then
// stands for one frame. The later tests need no frames: they ask for a free way, place the
// Disciple or steer it with single calls.
class DiscipleForcedMovesTest : public DiscipleTest
{
protected:
    // The base set-up has to come first, since it makes the Disciple that Init raises its event
    // on. The messages are cleared last, so that a test starts without those of the set-up.
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        TIM_Clock.frameTime = 1.0f / 60.0f;
        Place({2.0f, 0.5f, 0.0f});
        m_diagnostics.clear();
    }
    // Writes the place twice, to the object and to the script's own copy in v_Position, so that
    // the two agree before a procedure runs.
    void Place(const MATH_Vector& at)
    {
        AI_Obj_SetPosition(discipleObject, at);
        Set(Block(), D::v_Position, at);
    }
    // Reads the object and not v_Position, so a test sees the move that really reached the object.
    MATH_Vector Where()
    {
        MATH_Vector p{};
        AI_Obj_GetPosition(discipleObject, &p);
        return p;
    }
    // A push of the kind for the time at a steady speed.
    void Push(std::int32_t kind, float seconds, float speed)
    {
        AI_Instance* b = Block();
        Set(b, D::mi_Slide_Kind, kind);
        // The amount is a time in seconds here: an update takes one frame time off it.
        Set(b, D::f_Slide_Amount, seconds);
        Set(b, D::f_Motion_Speed, speed);
        Set(b, D::f_Slide_Limit, speed);
        Set(b, D::v_Slide_Direction, MATH_Vector{1.0f, 0.0f, 0.0f});
        // With no object to go toward, kind 1 has no goal, while kind 2 follows the direction set
        // above.
        Set(b, D::o_Slide_Toward, kNoObject);
    }
};

TEST_F(DiscipleForcedMovesTest, ASlideCoversItsDistanceInItsTimeAndOneOntoItsOwnPlaceEndsAtOnce)
{
    AI_Instance* b = Block();
    // The goal is the very place the set-up chose, so the distance is 0 and one update ends the
    // slide although half a second was asked for.
    D::fn_Slide_Start(disciple, {2.0f, 0.5f, 0.0f}, 0.5f);
    D::fn_Motion_Update(disciple);
    EXPECT_EQ(Get(b, D::mi_Slide_Kind), 0) << "already there";
    EXPECT_EQ(Get(b, D::mi_Slide_Flag), 0);

    // Frames of a 64th of a second count the half second down to 0 exactly.
    TIM_Clock.frameTime = 1.0f / 64.0f;
    // Both speeds must give the same path: the pace of a slide comes from its distance and time,
    // here 2 units in 0.5 s, and not from f_Motion_Speed.
    for (const float speed : {0.0f, 50.0f})
    {
        SCOPED_TRACE(speed);
        Place({2.0f, 0.5f, 0.0f});
        D::fn_Slide_Start(disciple, {4.0f, 0.5f, 0.0f}, 0.5f);
        // Set after the start, so that starting the slide cannot replace the speed under test.
        Set(b, D::f_Motion_Speed, speed);
        std::int32_t active = 0;
        D::fni_Slide_IsActive(disciple, &active);
        EXPECT_EQ(active, 1);
        // 16 frames of 1/64 s are 0.25 s, half of the slide's time, so 1 of the 2 units is covered
        // and x goes from 2 to 3.
        for (int i = 0; i < 16; ++i)
        {
            D::fn_Motion_Update(disciple);
        }
        EXPECT_NEAR(Where().x, 3.0f, 1e-4f) << "half way at half the time";
        for (int i = 0; i < 16; ++i)
        {
            D::fn_Motion_Update(disciple);
        }
        EXPECT_NEAR(Where().x, 4.0f, 1e-4f);
        EXPECT_EQ(Get(b, D::mi_Slide_Kind), 0) << "over with its time";
        D::fni_Slide_IsActive(disciple, &active);
        EXPECT_EQ(active, 0);
    }
}

TEST_F(DiscipleForcedMovesTest, APushMovesSSquaredAFrameWithSCappedAtATenth)
{
    struct Case
    {
        const char* what;
        std::int32_t kind;
        float speed;
        float perFrame;
    };
    // s is the speed times the frame time, at most 0.1, and the step is s squared. Speed 3 gives
    // 3/60 = 0.05 and a step of 0.0025; speed 6 gives just 0.1 and a step of 0.01; speed 12 would
    // give 0.2, is cut to 0.1 and steps 0.01 as well.
    const Case cases[] = {
        {"at speed 3: s is 0.05", 2, 3.0f, 0.0025f},
        {"at speed 6: s is capped", 2, 6.0f, 0.01f},
        {"at speed 12: still capped", 2, 12.0f, 0.01f},
        {"toward no object: no move", 1, 3.0f, 0.0f},
    };
    AI_Instance* b = Block();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Place({2.0f, 0.5f, 0.0f});
        Push(c.kind, 0.05f, c.speed);
        D::fn_Motion_Update(disciple);
        Set(b, D::v_Position, Where());
        EXPECT_NEAR(Where().x - 2.0f, c.perFrame, 1e-5f);
        EXPECT_NEAR(Get(b, D::f_Slide_Amount), 0.05f - 1.0f / 60.0f, 1e-6f);
        for (int i = 0; i < 3; ++i)
        {
            // 0.05 s is three frames of a 60th, one of which has run. Two more use the time up,
            // and the third shows that it stays at 0 and does not go negative.
            D::fn_Motion_Update(disciple);
        }
        EXPECT_FLOAT_EQ(Get(b, D::f_Slide_Amount), 0.0f) << "its time runs out in every case";
    }
}

// The ramp is a factor that grows from 0 to 1. Five frames are 5/60 s, still short of a tenth of a
// second; the sixth makes 6/60 = 0.1 s and fills it.
TEST_F(DiscipleForcedMovesTest, AKnockBackReachesItsFullSpeedAfterATenthOfASecond)
{
    AI_Instance* b = Block();
    Set(b, D::mi_Knockback_On, 1);
    Set(b, D::f_Knockback_Time, 1.0f);
    Set(b, D::f_Knockback_Ramp, 0.0f);
    Set(b, D::f_Knockback_Speed, 60.0f);
    Set(b, D::v_Knockback, MATH_Vector{0.0f, 2.0f, 0.0f});
    for (int i = 0; i < 5; ++i)
    {
        D::fn_Knockback_Update(disciple);
    }
    EXPECT_LT(Get(b, D::f_Knockback_Ramp), 1.0f);
    D::fn_Knockback_Update(disciple);
    EXPECT_FLOAT_EQ(Get(b, D::f_Knockback_Ramp), 1.0f);
    // Less than one frame of about 0.0167 s is left, so the next update must switch the knock-back
    // off.
    Set(b, D::f_Knockback_Time, 0.01f);
    D::fn_Knockback_Update(disciple);
    EXPECT_EQ(Get(b, D::mi_Knockback_On), 0) << "over with its time";
}

TEST_F(DiscipleForcedMovesTest, TheWayForAMoveIsClosedInAttacksOfflineAndWhileSliding)
{
    AI_Instance* b = Block();
    Set(b, D::mi_Grid_CellAhead, 0);
    // The left cell alone gets a value other than 0, and of the four kinds asked below kind 3
    // alone is refused.
    Set(b, D::mi_Grid_CellLeft, 2);
    Set(b, D::mi_Grid_CellRight, 0);
    // Starts at neither 0 nor 1, so an answer that was never written cannot pass.
    std::int32_t free = -1;
    for (const auto& [kind, expected] : {std::pair{1, 1}, std::pair{3, 0}, std::pair{4, 1}, std::pair{2, 1}})
    {
        D::fni_Move_IsSideFree(disciple, &free, kind);
        EXPECT_EQ(free, expected) << "kind " << kind;
    }
    Set(b, D::mi_State, 60);
    D::fni_Move_IsSideFree(disciple, &free, 1);
    EXPECT_EQ(free, 0) << "attacking";
    // Back to the state in which kind 1 was free, so that the slide alone can close the way.
    Set(b, D::mi_State, 51);
    D::fn_Slide_Start(disciple, {5.0f, 0.5f, 0.0f}, 1.0f);
    D::fni_Move_IsSideFree(disciple, &free, 1);
    EXPECT_EQ(free, 0) << "sliding";
    D::fn_Slide_Stop(disciple);
    // The slide was stopped first, which leaves the offline behaviour as the one reason for a
    // refusal.
    RunOnTrack2(D::af_Bhv_Offline);
    D::fni_Move_IsSideFree(disciple, &free, 1);
    EXPECT_EQ(free, 0) << "offline";
}

TEST_F(DiscipleForcedMovesTest, PlacedBesideAnObjectTowardAPointFacingItOrAway)
{
    OBJ_GameObject* other = Plain();
    AI_Obj_SetPosition(other, {0.0f, 0.0f, 1.0f});
    Place({2.0f, 0.5f, 0.25f});
    // Without the 3-D flag only the flat direction from (0, 0, 1) to (0, 3, 5) counts, which is
    // +y. Two units along it give (0, 2), and z stays at the Disciple's 0.25.
    D::fn_Place_FromObject(disciple, RefOf(other), 2.0f, {0.0f, 3.0f, 5.0f}, 0, 1);
    const MATH_Vector at = Where();
    EXPECT_NEAR(at.x, 0.0f, 1e-5f);
    EXPECT_NEAR(at.y, 2.0f, 1e-5f);
    EXPECT_NEAR(at.z, 0.25f, 1e-5f) << "at its own height without the 3-D flag";
    MATH_Vector sight{};
    AI_Obj_GetSight(discipleObject, &sight);
    EXPECT_NEAR(sight.y, -1.0f, 1e-4f) << "facing the object";

    // The point is straight above the object, so it takes the 3-D flag to have a direction at all:
    // one unit up from z 1 gives 2.
    D::fn_Place_FromObject(disciple, RefOf(other), 1.0f, {0.0f, 0.0f, 3.0f}, 1, 0);
    EXPECT_NEAR(Where().z, 2.0f, 1e-5f) << "in 3-D";
    // The far point would show in z if a missing object were taken for the origin.
    D::fn_Place_FromObject(disciple, kNoObject, 1.0f, {9.0f, 9.0f, 9.0f}, 1, 0);
    EXPECT_NEAR(Where().z, 2.0f, 1e-5f) << "no object: nothing";
}

TEST_F(DiscipleForcedMovesTest, AKindTwoDiscipleIsPushedFromAKindFourZoneButNotInAReactionState)
{
    AI_Instance* b = Block();
    Set(b, D::mi_HP, 50);
    Set(b, D::mi_Disciple_Kind, 2);
    // A lasting sphere of id 4 round the Disciple, in the fight manager's real list.
    Enemies_FightManager::fn_FreeZone_Insert(RefOf(fightObject), kNoObject, kNoObject,
                                             Enemies_FightManager::kZoneSphere, 4, Where(), 2.0f, {}, 0.0f,
                                             Enemies_FightManager::kZonePermanent, 0.0f);
    // The refused state is tried first, while no push request has been made yet. The zone is
    // permanent and still there for the second call, so the state is all that differs.
    Set(b, D::mi_State, 140);
    D::fn_FreeZone_Steer(disciple);
    EXPECT_EQ(Get(b, D::mi_PushRequest), 0) << "a reaction state is never steered";
    Set(b, D::mi_State, 51);
    D::fn_FreeZone_Steer(disciple);
    EXPECT_EQ(Get(b, D::mi_PushRequest), 1);
    EXPECT_FLOAT_EQ(Get(b, D::f_PushRequest_Time), 2.0f);
}

} // namespace disciple_forcedmoves_test
