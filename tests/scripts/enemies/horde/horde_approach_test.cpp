// The charge and the approach: a charge that meets a wall bounces off it when it faces it and stops
// otherwise, one that meets its target stops; the approach's end hands the object over as the target; the
// watch ends once the path reached the object, never when the object is out of height.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/collision/reports.h"
#include "engine/world/world.h"
#include "scripts/enemies/horde/horde_approach.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace horde_approach_test
{
using namespace horde_fixture;
// The one flag that Contact puts on a report, bit 7; the charge cases differ by the report's
// object and normal, not by its flags.
constexpr std::int32_t kWall = 128;

// Puts the fixture's own world in the place of the global one for the length of a test, so that a
// report written into World() is what the charge finds when it looks for contacts. The approach
// and watch tests place no reports and work on the actor's fields alone.
class HordeApproachTest : public EngagedHordeTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the swap and TearDown undoes things in the reverse order, so
        // the base class sees the same world pointer at both ends. A pointer left swapped would
        // reach the next test.
        EngagedHordeTest::SetUp();
        m_kept = WOR_CurrentWorld;
        WOR_CurrentWorld = World();
        World()->reportCount = 0;
    }
    void TearDown() override
    {
        World()->reportCount = 0;
        WOR_CurrentWorld = m_kept;
        EngagedHordeTest::TearDown();
    }
    // Takes the next slot of the world's report list and counts it. The slot is cleared first
    // because the cases reset the count and not the entries, so an earlier case's report may still
    // lie there.
    void Contact(OBJ_GameObject* other, const MATH_Vector& normal)
    {
        COL_Report& r = World()->reports[World()->reportCount++];
        r = {};
        r.object = hordeObject;
        r.other = other;
        r.normal = normal;
        r.flags = kWall;
    }

    WOR_World* m_kept = nullptr;
};

TEST_F(HordeApproachTest, AChargeStopsOrBouncesOnWhatItMeets)
{
    struct Case
    {
        const char* what;
        bool contact;
        bool onTarget;
        MATH_Vector normal;
        std::int32_t contactAnswer;
        std::int32_t action;
    };
    // The actor faces +x. A normal of (-1, 0, 0) points straight back at it, a dot product of -1
    // and so a wall faced; (0, -1, 0) gives 0, a wall beside it. The third row has the normal of
    // the first but the target as the other object: who is met outweighs how it is faced.
    const Case cases[] = {
        {"a wall faced: the bounce", true, false, {-1.0f, 0.0f, 0.0f}, 1, 75},
        {"a wall to the side: the stop", true, false, {0.0f, -1.0f, 0.0f}, 1, 77},
        {"the target met: the stop", true, true, {-1.0f, 0.0f, 0.0f}, 1, 77},
        {"nothing met, no target: the charge goes on", false, false, {}, 0, 114},
    };
    OBJ_GameObject* target = Plain();
    for (const Case& c : cases)
    {
        World()->reportCount = 0;
        if (c.contact)
        {
            Contact(c.onTarget ? target : nullptr, c.normal);
        }
        // State 202 with action 114 still running is the charge itself, so a 114 read afterwards
        // means that the charge was left alone.
        Playing(202, 114, false);
        Set(b, H::mv_Forward, MATH_Vector{1.0f, 0.0f, 0.0f});
        Set(b, H::mo_Target, c.onTarget ? RefOf(target) : kNoObject);
        Set(b, H::mb_Boost, 1);
        Set(b, H::mi_PathIndex, -1); // no path followed
        // Neither 0 nor 1, so a call that leaves the answer unwritten fails the row.
        std::int32_t contact = -1;
        H::Attack_DoCharge(horde, &contact);
        EXPECT_EQ(contact, c.contactAnswer) << c.what;
        EXPECT_EQ(Action(), c.action) << c.what;
    }
}

TEST_F(HordeApproachTest, TheApproachEndHandsTheObjectOverAsTheTarget)
{
    OBJ_GameObject* watched = Plain();
    // Every field that the end has to clear starts with a value of its own, or the zeros checked
    // below would prove nothing.
    Set(b, H::mo_ApproachObject, RefOf(watched));
    Set(b, H::mv_Approach_Dest, MATH_Vector{1.0f, 2.0f, 3.0f});
    Set(b, H::mi_PathStatus, 1);
    Set(b, H::mf_Watch_Timer, 4.0f);
    H::fn_Approach_End(horde, RefOf(watched), 0);
    EXPECT_EQ(Get(b, H::mo_ApproachObject), kNoObject);
    EXPECT_EQ(Get(b, H::mo_Target), RefOf(watched));
    EXPECT_EQ(Get(b, H::mi_PathStatus), 0);
    EXPECT_EQ(Get(b, H::mi_DestKind), 1);
    EXPECT_FLOAT_EQ(Get(b, H::mv_Approach_Dest).x, 0.0f);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Watch_Timer), 0.0f) << "the watch timer cleared";
}

TEST_F(HordeApproachTest, TheWatchEndsOnceThePathReachedTheObjectWithinReachOfHeight)
{
    struct Case
    {
        const char* what;
        float height;
        std::int32_t status;
        std::int32_t state;
        bool ended;
        std::int32_t leave;
    };
    // Three things decide: the path status, the height and, in state 453, whether the action is
    // over. Rows 4 and 5 differ in that last point alone.
    const Case cases[] = {
        {"reached", 0.0f, 1, 451, false, 1},
        {"reached, but 3.5 above", 3.5f, 1, 451, false, 0},
        {"not reached", 0.0f, 0, 451, false, 0},
        {"reached in state 453, its action running", 0.0f, 1, 453, false, 0},
        {"reached in state 453, its action over", 0.0f, 1, 453, true, 1},
    };
    OBJ_GameObject* watched = Plain();
    for (const Case& c : cases)
    {
        // The two stand 2 apart along x in every row, so the height is the one part of the
        // position that varies.
        AI_Obj_SetPosition(watched, {6.0f, 0.5f, c.height});
        Set(b, H::mv_Position, MATH_Vector{4.0f, 0.5f, 0.0f});
        Set(b, H::mo_ApproachObject, RefOf(watched));
        Set(b, H::mb_TargetVisible, 0);
        Set(b, H::mi_PathStatus, c.status);
        Playing(c.state, 26, c.ended);
        // Cleared per row, since the exit line is counted below and must appear exactly once when
        // the watch ends and not at all otherwise.
        m_diagnostics.clear();
        std::int32_t leave = -1;
        H::fni_Approach_ShouldLeave(horde, &leave);
        EXPECT_EQ(leave, c.leave) << c.what;
        EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                             "Horde:: {fni_Action_Check_Watching_GoOut} : Exit Watch Mode"),
                  c.leave)
            << c.what;
    }
}

} // namespace horde_approach_test
