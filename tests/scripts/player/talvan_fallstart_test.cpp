// The fall started when nothing holds the player up: the ground probe and the loose edges that do not hold
// him, the deferred wall action that catches him, the falling speed's limits, the push off a wall, the
// reduced push-off, the edge ahead that takes him instead of the fall and the fall action by the catch
// permission.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "engine/collision/reports.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_deferredwall.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace scripts;

namespace talvan_fallstart_test
{
// These five variables are found by name and type in Talvan's own table, and are then used with
// Get and Set like the handles Talvan declares.
constexpr auto mi_PushOffMode = VarOf<std::int32_t>(Talvan::kVars, "mi_PushOffMode");
constexpr auto mi_MoveState = VarOf<std::int32_t>(Talvan::kVars, "mi_MoveState");
constexpr auto mv_CarriedVelocity = VarOf<MATH_Vector>(Talvan::kVars, "mv_CarriedVelocity");
constexpr auto mb_FootPlacementOn = VarOf<std::int32_t>(Talvan::kVars, "mb_FootPlacementOn");
constexpr auto mi_FootPlacementMode = VarOf<std::int32_t>(Talvan::kVars, "mi_FootPlacementMode");
constexpr std::int32_t kStanding = 1;
constexpr std::uint32_t kWallContact = 0x40;

// A test builds the surroundings, calls Start() once per case and then asks what became of the
// player. FallAction() tells whether he left the ground and with which action, while
// WallActionEnd() shows whether a wall or hang action began instead. Both are needed, because the
// value Start() returns is 1 for a fall and also for a caught wall action.
class TalvanFallStartTest : public TalvanProbeTest
{
protected:
    TalvanFallStartTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        AI_Dyn_SetMass(m_player, 1.0f);
        // The kit is built on the player, so it comes after the base SetUp and is released before
        // the base TearDown.
        m_kit = std::make_unique<TestActionKit>(m_player);
    }
    void TearDown() override
    {
        // The timer is known only by its number, not tied to this fixture, so one left running
        // could reach the next test.
        AI_Time_StopTimer(33);
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    // Each start from the ground, standing, his feet placed.
    std::int32_t Start(std::int32_t allowCatch = 1)
    {
        // State and action are put back on each call, so a loop can start again after a case that
        // ended in the fall.
        Set(m_instance, Talvan::mi_State, 3);
        Talvan::fn_SetAction(m_ref, kStanding);
        std::int32_t out = -1;
        Talvan::fn_Fall_StartIfUnsupported(m_ref, &out, allowCatch);
        return out;
    }
    MATH_Vector Speed() const
    {
        MATH_Vector v{};
        AI_Dyn_GetSpeed(m_player, &v);
        return v;
    }
    // The fall action he left the ground with, -1000 when he did not.
    std::int32_t FallAction() const
    {
        // State 4 is the fall. Action 55 is expected when catching is allowed and an object was
        // hit, 54 when either is missing.
        if (Get(m_instance, Talvan::mi_State) != 4)
        {
            return -1000;
        }
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1042) << "straight into the fall";
        return AI_Act_GetAction(m_player);
    }
    // Ground whose top lies the depth below the player.
    void GroundBelow(float depth) { AddFloor({-2.0f, -2.0f, -depth - 1.0f}, {2.0f, 2.0f, -depth}); }
    // A wall action stored by the probe whose tenth of a second ran out a quarter of a second ago.
    void DeferredWallActionDue()
    {
        StoreDeferredWallAction(m_instance, 2.0f, {0.0f, 0.5f, 1.0f});
        // The frame has to follow the timer's start: 0.1 minus 0.35 leaves it a quarter of a
        // second overdue, but not stopped.
        AI_Time_StartRealTimer(33, 0.1f);
        RealFrame(0.35f);
    }
    // Tests that need to see an untouched slot write -2 into it first.
    std::int32_t WallActionEnd() const { return GetAt(m_instance, Talvan::mai_BlendSlotActionB, 0); }

    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanFallStartTest, GroundCloseBelowHoldsHimUnlessALooseEdgeTouchesHim)
{
    GroundBelow(0.1f);
    DeferredWallActionDue();
    const MATH_Vector before = Speed();
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(FallAction(), -1000);
    // A stopped timer reads -10, so any other value means the deferred action is still waiting.
    EXPECT_NE(AI_Time_GetTimerLeft(33), -10.0f) << "supported, he never asks for the deferred action";
    EXPECT_FLOAT_EQ(Speed().z, before.z);
    // Left due, the stored action would catch him in the cases below and no fall would start.
    AI_Time_StopTimer(33);

    struct Case
    {
        std::uint32_t flags;
        std::int32_t out;
    };
    // Either 0x20 or 0x1000 on the edge takes his support away although the ground is just as near
    // as before; 0x4 does not.
    for (const Case& c : {Case{0x20, 1}, Case{0x1000, 1}, Case{0x4, 0}})
    {
        SCOPED_TRACE(c.flags);
        // A fresh room removes the floor and the edge of the case before.
        NewRoom();
        GroundBelow(0.1f);
        AddEdges({Edge({-1.0f, 0.1f, 0.0f}, {1.0f, 0.1f, 0.0f}, {0.0f, -1.0f, 0.0f}, c.flags)});
        EXPECT_EQ(Start(), c.out);
        EXPECT_EQ(FallAction(), c.out ? 55 : -1000) << "a hit object below lets the fall catch";
    }
}

TEST_F(TalvanFallStartTest, ADeferredWallActionDueNowCatchesHimInsteadOfTheFall)
{
    DeferredWallActionDue();
    const MATH_Vector before = Speed();
    // There is no ground here either, so the wall action is asked for ahead of the fall, and
    // catching him also counts as 1.
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(FallAction(), -1000);
    EXPECT_EQ(WallActionEnd(), 121) << "the stored action started";
    // Starting the action stops the timer, so it cannot be taken a second time.
    EXPECT_EQ(AI_Time_GetTimerLeft(33), -10.0f);
    EXPECT_FLOAT_EQ(Speed().z, before.z) << "nothing else changed";
}

TEST_F(TalvanFallStartTest, GroundTooFarBelowStartsTheFall)
{
    GroundBelow(0.5f);
    // The values set here differ from the expected results, so a step that was skipped would show.
    Set(m_instance, mv_CarriedVelocity, MATH_Vector{1.0f, 2.0f, 3.0f});
    Set(m_instance, mb_FootPlacementOn, 1);
    Set(m_instance, mi_FootPlacementMode, 1);
    const MATH_Vector leftFrom{7.0f, 8.0f, 9.0f};
    Set(m_instance, Talvan::mv_TakeOffPos, leftFrom);
    EXPECT_EQ(Start(0), 1);
    EXPECT_EQ(FallAction(), 54) << "no catch allowed";
    EXPECT_EQ(Get(m_instance, Talvan::mv_TakeOffPos).x, leftFrom.x) << "without a catch the leaving point stays";
    EXPECT_EQ(Get(m_instance, mi_FootPlacementMode), 0) << "the feet follow the animation";
    const MATH_Vector carried = Get(m_instance, mv_CarriedVelocity);
    EXPECT_EQ(carried.x, 0.0f);
    EXPECT_EQ(carried.z, 0.0f);
    MATH_Vector up{};
    AI_Obj_GetWorldAxisZ(m_player, &up);
    EXPECT_NEAR(up.z, 1.0f, 1e-5f) << "stood upright";
}

// The speed plus a 0.2 push along the sight: at most 5 long, falling by at least 1, at least 3 long.
TEST_F(TalvanFallStartTest, TheFallingSpeedPointsDownAndKeepsWithinItsLimits)
{
    struct Case
    {
        MATH_Vector speed;
        float length;
        float z;
    };
    // From rest the push gives (0, 0.2, 0), the fall sets z to -1, and stretching the length of
    // 1.02 to 3 makes z -2.9417. With 10 along x the length is first cut to 5 and only then is z
    // set to -1, so the result is the root of 26, slightly above 5. The third speed is within all
    // limits and only gains the push.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 3.0f, -2.9417f},
        {{10.0f, 0.0f, 0.0f}, std::sqrt(26.0f), -1.0f},
        {{0.0f, 0.0f, -4.0f}, 4.005f, -4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed.x);
        AI_Dyn_SetSpeed(m_player, &c.speed);
        ASSERT_EQ(Start(), 1);
        const MATH_Vector v = Speed();
        EXPECT_NEAR(std::sqrt(COL_Dot(v, v)), c.length, 2e-3f);
        EXPECT_LE(v.z, -1.0f);
        EXPECT_NEAR(v.z, c.z, 2e-3f);
        EXPECT_EQ(FallAction(), 54) << "nothing hit below";
    }
}

TEST_F(TalvanFallStartTest, AWallPushesHimOffUnlessTheContactIsStraightAboveOrBelow)
{
    struct Case
    {
        const char* what;
        MATH_Vector contact;
        MATH_Vector push;
    };
    // A contact half a metre east pushes him west. One straight below has no flat direction to
    // push away from, so he goes along his sight, positive y.
    const Case cases[] = {
        {"a wall to the east", {0.5f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {"straight below", {0.0f, 0.0f, -0.4f}, {0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        // The box stands well away from him; the touch comes only from the report, whose point is
        // set by hand.
        OBJ_GameObject* wall = AddFloor({3.0f, 3.0f, 3.0f}, {4.0f, 4.0f, 4.0f});
        COL_Report& r = Report(kWallContact, 0, wall);
        r.point = c.contact;
        // With no speed of his own, the flat part of the result is the push alone.
        const MATH_Vector zero{};
        AI_Dyn_SetSpeed(m_player, &zero);
        ASSERT_EQ(Start(), 1);
        const MATH_Vector v = Speed();
        const float horizontal = std::hypot(v.x, v.y);
        // The flat length is divided by next, so zero has to end the test here. Only the direction
        // is compared, not the amount.
        ASSERT_GT(horizontal, 0.0f);
        EXPECT_NEAR(v.x / horizontal, c.push.x, 1e-4f);
        EXPECT_NEAR(v.y / horizontal, c.push.y, 1e-4f);
        EXPECT_EQ(FallAction(), 55) << "the wall is the object hit";
    }
}

TEST_F(TalvanFallStartTest, TheReducedPushOffTheCheckAndTheMoveStateChangeTheEnd)
{
    Set(m_instance, mi_PushOffMode, 2);
    ASSERT_EQ(Start(), 1);
    MATH_Vector v = Speed();
    // From rest the lower limit of 3 applies, and mode 2 takes 0.7 of it, giving 2.1.
    EXPECT_NEAR(std::sqrt(COL_Dot(v, v)), 0.7f * 3.0f, 1e-3f) << "the reduced push-off";
    EXPECT_FALSE(AI_Dyn_Record(m_player)->flags & 0x40000000u);

    Set(m_instance, mi_PushOffMode, 0);
    // An edge across the way 0.1 ahead, with ground ten metres below: walking, he hangs from it.
    NewRoom();
    AddFloor({-2.0f, -2.0f, -12.0f}, {2.0f, 6.0f, -10.0f});
    // The edge has neither of the bits 0x20 and 0x1000 that make an edge loose, and it faces the
    // other way from the loose ones above.
    AddEdges({Edge({-1.0f, 0.1f, 0.0f}, {1.0f, 0.1f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0x402403)});
    Set(m_instance, Talvan::mi_Movement, 1);
    Set(m_instance, Talvan::mi_Life, 100);
    SetAt(m_instance, Talvan::mai_BlendSlotActionB, 0, -2);
    EXPECT_EQ(Start(), 0) << "the edge ahead stops the fall";
    EXPECT_EQ(FallAction(), -1000);
    EXPECT_EQ(WallActionEnd(), Get(m_instance, Talvan::mi_HangAction136)) << "he hangs from it";
    v = Speed();
    EXPECT_NEAR(std::sqrt(COL_Dot(v, v)), 0.0f, 1e-3f) << "the hang's first step stops the falling speed";

    // The hang just filled the slot, so the marker is written again before the second start.
    SetAt(m_instance, Talvan::mai_BlendSlotActionB, 0, -2);
    Set(m_instance, mi_MoveState, 4);
    // The result is 1, yet the check below finds him outside state 4, so this value alone does not
    // prove a fall.
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(WallActionEnd(), -2) << "the move state skips the edge";
    EXPECT_EQ(FallAction(), -1000);
}

} // namespace talvan_fallstart_test
