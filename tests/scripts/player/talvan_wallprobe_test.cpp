// The wall and edge action probe on small collision scenes: the player at the origin facing +y at the
// top of a drop whose edge runs across the way 0.1 ahead; beams and thin hang edges in front of it.
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace talvan_wallprobe_test
{
// Checks which wall or edge action the probe starts for a given edge, drop, direction, movement,
// life and stick. A test builds a fresh room, prepares the player's variables with Moving, calls
// the probe through Try, then reads the out value, blend slot 0 and timer 33. Moving fills in a
// full stick, so a test that wants another strength sets it afterwards. A deferred climb is held
// in timer 33 and the deferred variables between calls, so it takes a second call to start it. The
// last test asks the ground check directly.
constexpr MATH_Vector kAhead{0.0f, 1.0f, 0.0f};
constexpr float kDegree = 0.0174533f;

class TalvanWallProbeTest : public TalvanProbeTest
{
protected:
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        // Timer 33 is addressed by number alone, with no player given, so it is stopped on both
        // sides of a test to keep one test's deferral out of the next.
        AI_Time_StopTimer(33);
    }
    void TearDown() override
    {
        AI_Time_StopTimer(33);
        TalvanProbeTest::TearDown();
    }

    // The player's floor ends 0.1 ahead at an edge with the flags; the ground beyond lies `drop` below
    // the ray's start half a metre above the feet (none for a drop of 0).
    void Drop(float drop, std::uint32_t flags)
    {
        NewRoom();
        AddFloor({-2.0f, -2.0f, -1.0f}, {2.0f, 0.1f, 0.0f});
        if (drop > 0.0f)
        {
            // The ray starts at height 0.5, so a drop of 3.6 puts the ground's top at -3.1, which
            // is 3.1 below the feet, and a drop of 2.5 puts it at -2.0.
            AddFloor({-2.0f, 0.1f, -12.0f}, {2.0f, 6.0f, 0.5f - drop});
        }
        AddEdges({Edge({-1.0f, 0.1f, 0.0f}, {1.0f, 0.1f, 0.0f}, kAhead, flags)});
    }
    void Moving(std::int32_t movement, std::int32_t state = 3, std::int32_t life = 100)
    {
        Set(m_instance, Talvan::mi_Movement, movement);
        Set(m_instance, Talvan::mi_State, state);
        Set(m_instance, Talvan::mi_Life, life);
        Set(m_instance, Talvan::mf_StickStrength, 1.0f);
        // A marker for "nothing started": the slot keeps -2 unless the probe writes an end action
        // into it, and EndAction reads it back.
        SetAt(m_instance, Talvan::mai_BlendSlotActionB, 0, -2);
    }
    std::int32_t Try(const MATH_Vector& direction = kAhead, std::int32_t now = 0)
    {
        // Starts at -1 so that a probe that left its result unwritten could not pass for a 0 or a
        // 1.
        std::int32_t out = -1;
        Talvan::fn_TryWallAction(m_ref, &out, 0, direction, now);
        return out;
    }
    std::int32_t EndAction() const { return GetAt(m_instance, Talvan::mai_BlendSlotActionB, 0); }
};

// Rows two and three differ in life alone, rows two and four in movement alone, so each pair shows
// that one input decides the outcome.
TEST_F(TalvanWallProbeTest, TheChoiceTableByMovementAndHeight)
{
    struct Case
    {
        const char* what;
        float drop;
        std::int32_t movement;
        std::int32_t life;
        std::int32_t out;
        std::int32_t endAction; // -2: nothing started
        bool deferred;
    };
    const Case cases[] = {
        {"walking over a low drop", 2.5f, 1, 100, 0, -2, false},
        {"walking over a drop of 3.1 hangs from the edge", 3.6f, 1, 100, 1, 165, false},
        {"without life nothing", 3.6f, 1, 0, 0, -2, false},
        {"running over the same drop", 3.6f, 2, 100, 0, -2, false},
        {"running over a bottomless drop defers the climb", 0.0f, 2, 100, 0, -2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears a deferral from an earlier row, so the timer check below speaks for this row
        // whatever the order of the table.
        AI_Time_StopTimer(33);
        Drop(c.drop, 0x4);
        Moving(c.movement, 3, c.life);
        EXPECT_EQ(Try(), c.out);
        EXPECT_EQ(EndAction(), c.endAction);
        // A stopped timer reads -10, so any other value means that the probe has started the wait.
        EXPECT_EQ(AI_Time_GetTimerLeft(33) != -10.0f, c.deferred);
        if (c.endAction != -2)
        {
            const MATH_Vector target = GetAt(m_instance, Talvan::mav_BlendToPos, 0);
            EXPECT_NEAR(target.y, 0.6f, 1e-4f) << "half a metre past the edge";
            EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0), 128);
        }
    }
}

// The wait running out starts nothing by itself; the next call to the probe does. The frames add
// up to 0.05 and then 0.11 seconds, one on each side of the 0.1 second wait.
TEST_F(TalvanWallProbeTest, ADeferredClimbStartsOnTheCallAfterItsTenthOfASecond)
{
    Drop(0.0f, 0x4);
    Moving(2);
    ASSERT_EQ(Try(), 0);
    // The first call stores the chosen action, its kind and the height, while the blend slot stays
    // untouched until the climb really starts.
    EXPECT_EQ(Get(m_instance, Talvan::mi_DeferredWallAction), 175);
    EXPECT_EQ(Get(m_instance, Talvan::mi_DeferredWallKind), 129);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_DeferredWallHeight), 8.75f);
    RealFrame(0.05f);
    EXPECT_EQ(Try(), 0) << "still waiting";
    EXPECT_EQ(EndAction(), -2);
    RealFrame(0.06f);
    EXPECT_EQ(Try(), 1);
    EXPECT_EQ(EndAction(), 175);
    EXPECT_EQ(AI_Time_GetTimerLeft(33), -10.0f);
}

TEST_F(TalvanWallProbeTest, NowDropsTheDeferralAndClimbsAtOnce)
{
    Drop(0.0f, 0x38000);
    Moving(2);
    ASSERT_EQ(Try(), 0);
    // The same call with now set to 1 starts the climb with no time passed, and the timer must
    // read as stopped afterwards, or the climb would still be pending.
    EXPECT_EQ(Try(kAhead, 1), 1);
    EXPECT_EQ(EndAction(), 176) << "a tall edge's climb";
    EXPECT_EQ(AI_Time_GetTimerLeft(33), -10.0f);
}

TEST_F(TalvanWallProbeTest, TheClimbActionFollowsTheEdgeKind)
{
    // Passing now as 1 skips the wait, so one call per edge flag is enough to read the action. The
    // 0x38000 of the test above contains the 0x8000 bit used here and gives the same 176.
    for (const auto& [flags, action] : {std::pair{0x4u, 175}, std::pair{0x1u, 145}, std::pair{0x8000u, 176}})
    {
        SCOPED_TRACE(flags);
        Drop(0.0f, flags);
        Moving(2);
        EXPECT_EQ(Try(kAhead, 1), 1);
        EXPECT_EQ(EndAction(), action);
    }
}

TEST_F(TalvanWallProbeTest, AnEdgeFacedAtARightAngleOrMoreIsNoWallAction)
{
    for (const float degrees : {0.0f, 89.0f, 90.0f, 135.0f})
    {
        SCOPED_TRACE(degrees);
        Drop(3.6f, 0x4);
        Moving(1);
        Set(m_instance, Talvan::mf_StickStrength, 0.0f); // no edge branch either
        // The angle turns from +y toward +x: 0 gives (0, 1) and 90 gives (1, about 0). kDegree is
        // rounded slightly up, so 90 lands a hair past the right angle and its cosine comes out
        // just below zero.
        const MATH_Vector direction{std::sin(degrees * kDegree), std::cos(degrees * kDegree), 0.0f};
        EXPECT_EQ(Try(direction), degrees < 90.0f ? 1 : 0);
    }
}

TEST_F(TalvanWallProbeTest, ABeamIsMountedOnlyBelowEightyDegreesAndWithTheStick)
{
    struct Case
    {
        float degrees;
        float stick;
        std::int32_t out;
    };
    for (const Case& c : {Case{0.0f, 1.0f, 1}, Case{79.0f, 1.0f, 1}, Case{81.0f, 1.0f, 0}, Case{0.0f, 0.2f, 0}})
    {
        SCOPED_TRACE(c.degrees);
        NewRoom();
        // The beam runs along +y, so the angle of the direction is also its angle to the beam. It
        // starts at 0.2, and a mount point 0.75 along it gives the 0.95 expected below.
        AddEdges({Edge({0.0f, 0.2f, 0.0f}, {0.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0x80400)});
        Moving(1);
        Set(m_instance, Talvan::mf_StickStrength, c.stick);
        const MATH_Vector direction{std::sin(c.degrees * kDegree), std::cos(c.degrees * kDegree), 0.0f};
        EXPECT_EQ(Try(direction), c.out);
        if (c.out)
        {
            EXPECT_EQ(Get(m_instance, Talvan::mi_State), 15);
            EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1501);
            EXPECT_EQ(Get(m_instance, Talvan::mi_EdgeSideAction), 339);
            EXPECT_NEAR(GetAt(m_instance, Talvan::mav_BlendToPos, 0).y, 0.95f, 1e-4f) << "0.75 from the end";
            EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0), 348);
            EXPECT_EQ(EndAction(), 339);
        }
    }
}

TEST_F(TalvanWallProbeTest, AThinHangEdgeIsSteppedOntoFromTheSideItsNormalGives)
{
    // Both rows use the same line and the same approach; the sign of the normal alone swaps the
    // side action and the start action.
    for (const auto& [normalX, side, start] : {std::tuple{1.0f, 215, 219}, std::tuple{-1.0f, 214, 220}})
    {
        SCOPED_TRACE(side);
        NewRoom();
        AddEdges({Edge({0.0f, 0.2f, 0.0f}, {0.0f, 5.0f, 0.0f}, {normalX, 0.0f, 0.0f}, 0x8)});
        Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
        // Set again for each row, because the step onto the edge leaves the hand position at 3.
        Set(m_instance, Talvan::mi_MainWeaponHandPos, 2);
        Moving(1);
        EXPECT_EQ(Try(), 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_EdgeSideAction), side);
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0), start);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 8);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1081);
        EXPECT_NEAR(GetAt(m_instance, Talvan::mav_BlendToPos, 0).y, 0.2f, 1e-4f) << "the near end";
        EXPECT_EQ(Get(m_instance, Talvan::mi_MainWeaponHandPos), 3) << "the weapon is sheathed by a pose";
    }
}

TEST_F(TalvanWallProbeTest, GroundIsNearBelowThreePointOne)
{
    struct Case
    {
        float floorTop; // none above 0
        std::int32_t near;
    };
    // The values -3.05 and -3.2 lie on either side of the limit. The 1.0 adds no floor at all, and
    // missing ground must count as not near.
    for (const Case& c : {Case{-2.0f, 1}, Case{-3.05f, 1}, Case{-3.2f, 0}, Case{1.0f, 0}})
    {
        SCOPED_TRACE(c.floorTop);
        NewRoom();
        if (c.floorTop <= 0.0f)
        {
            AddFloor({-2.0f, 0.5f, -12.0f}, {2.0f, 3.0f, c.floorTop});
        }
        std::int32_t out = -1;
        Talvan::fn_bIsGroundNear(m_ref, &out, 1.0f, kAhead, 0.0f);
        EXPECT_EQ(out, c.near);
    }
}

} // namespace talvan_wallprobe_test
