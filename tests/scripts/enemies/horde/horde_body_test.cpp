// The Horde's body and navigation procedures on the fixture's actor: the timed float parameters, the
// gravity, the action sequences, the path clean-up, the own cell's mark, and a path over the floor.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/base/engclock.h"
#include "scripts/enemies/horde/horde_navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace horde_body_test
{
using namespace horde_fixture;

// Starts the actor but runs no frame in its tests: the procedures are called directly, so the
// floats, the gravity, the sequences and the cell marks change just when a test makes them. Where
// time matters, a test sets the clock's frame time itself.
class HordeBodyTest : public HordeTest
{
protected:
    void SetUp() override
    {
        HordeTest::SetUp();
        Start();
    }
    // Reads the keys of the entries in use, in slot order. The order matters, because a removal
    // fills the gap with the last entry instead of moving the rest up.
    std::vector<std::int32_t> Keys()
    {
        std::vector<std::int32_t> keys;
        for (std::int32_t i = 0; i < Get(Block(), H::mi_PlayerFloat_Count); ++i)
        {
            keys.push_back(GetAt(Block(), H::mai_PlayerFloat_Key, i));
        }
        return keys;
    }
};

TEST_F(HordeBodyTest, TimedFloatsTakeFourKeysAndRemovingOneMovesTheLastIntoItsPlace)
{
    AI_Instance* b = Block();
    Set(b, H::mi_PlayerFloat_Count, 0);
    // The arguments are the key, the segment's index, the start value, the end value and the
    // duration. A key that is not in the table yet takes the next free slot.
    H::fn_Player_Float_Set(horde, 4, 0, -3.0f, -25.0f, 0.5f);
    EXPECT_EQ(Keys(), (std::vector<std::int32_t>{4}));
    EXPECT_EQ(GetAt(b, H::maf_PlayerFloat_Current, 0), -3.0f) << "a new key starts at its first segment's start";
    EXPECT_EQ(GetAt(b, H::mai_PlayerFloat_Segments, 0), 1);
    // Segment 1 lies on top of segment 0 and runs first, so the current value jumps to the start
    // of the new segment.
    H::fn_Player_Float_Set(horde, 4, 1, -25.0f, -25.0f, 0.25f);
    EXPECT_EQ(GetAt(b, H::mai_PlayerFloat_Segments, 0), 2);
    EXPECT_EQ(GetAt(b, H::maf_PlayerFloat_Current, 0), -25.0f);
    m_diagnostics.clear();
    // Segments are numbered 0 to 4, so index 5 is one too many; the refusal leaves a diagnostic.
    H::fn_Player_Float_Set(horde, 4, 5, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(m_diagnostics.size(), 1u) << "a sixth segment is refused";
    for (std::int32_t key : {7, 8, 9})
    {
        // The start value equals the key, so a value found later in another slot tells which entry
        // it came from.
        H::fn_Player_Float_Set(horde, key, 0, static_cast<float>(key), 0.0f, 1.0f);
    }
    EXPECT_EQ(Keys(), (std::vector<std::int32_t>{4, 7, 8, 9}));
    H::fn_Player_Float_Set(horde, 10, 0, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(Keys(), (std::vector<std::int32_t>{4, 7, 8, 9})) << "a fifth key is refused";
    H::fn_Player_Float_Remove(horde, 4);
    // From {4, 7, 8, 9} the removal of slot 0 moves 9 there and shortens the list to three. Code
    // that walks the slots while it removes must look at the same slot again.
    EXPECT_EQ(Keys(), (std::vector<std::int32_t>{9, 7, 8}));
    EXPECT_EQ(GetAt(b, H::maf_PlayerFloat_Current, 0), 9.0f) << "the last entry moved with its values";
    // The slot given up at the end is cleared, not merely left outside the count.
    EXPECT_EQ(GetAt(b, H::mai_PlayerFloat_Key, 3), 0);
    for (std::int32_t key : {7, 8, 9})
    {
        // Removes from the middle, from the end and then the last one left: {9, 7, 8}, {9, 8},
        // {9}, empty.
        H::fn_Player_Float_Remove(horde, key);
    }
    EXPECT_TRUE(Keys().empty());
    H::fn_Player_Float_Remove(horde, 4);
    EXPECT_EQ(Get(b, H::mi_PlayerFloat_Count), 0) << "an absent key changes nothing";
}

// Key 4 ramps from 0 to 10 over 1 s (its top segment), then holds 10 for 0.5 s; key 7 ramps from 0 to 1
// over 1 s. One advance of the frame time given.
TEST_F(HordeBodyTest, TimedFloatsAdvanceTheirTopSegmentAndCarryOnlyTheOvershootDown)
{
    struct Case
    {
        float frame;
        float key4;
        std::int32_t key4Segments;
        float key7;
    };
    // With a frame of 1.2 the ramp of 1 s is used up and 0.2 goes into the hold of 0.5, which
    // leaves one segment at 10. With 1.6 the 0.6 left over outlasts the hold as well, so the key
    // goes and reads 0.
    const Case cases[] = {
        {0.1f, 1.0f, 2, 0.1f},  // the first frame: (1 - dt / d) start + (dt / d) end
        {0.5f, 5.0f, 2, 0.5f},  // halfway
        {1.2f, 10.0f, 1, 0.0f}, // the overshoot of 0.2 runs into the held segment; key 7 runs out and goes
        {1.6f, 0.0f, 0, 0.0f},  // longer than both segments: removed in the frame
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        AI_Instance* b = Block();
        H::fn_Player_Float_Clear(horde);
        // The hold is segment 0 and the ramp segment 1: segments run from the highest index down,
        // so what comes last in time is set first.
        H::fn_Player_Float_Set(horde, 4, 0, 10.0f, 10.0f, 0.5f);
        H::fn_Player_Float_Set(horde, 4, 1, 0.0f, 10.0f, 1.0f);
        H::fn_Player_Float_Set(horde, 7, 0, 0.0f, 1.0f, 1.0f);
        // The value -3 is none of the values that key 4 takes in the rows, so a gravity left alone
        // can be told from one that was written.
        const MATH_Vector before{0.0f, 0.0f, -3.0f};
        AI_Dyn_SetGravity(hordeObject, &before);
        TIM_Clock.frameTime = c.frame;
        // The update comes first, because the gravity takes the value that key 4 holds at that
        // moment; the other way round it would lag a frame behind.
        H::fn_Player_Float_Update(horde);
        H::fn_Gravity_FromFloat(horde);
        float value = -1.0f;
        H::fnf_Player_Float_Get(horde, &value, 4);
        EXPECT_NEAR(value, c.key4, 1e-5f);
        std::int32_t has = -1;
        H::fni_Player_Float_Has(horde, &has, 4);
        EXPECT_EQ(has, c.key4Segments > 0 ? 1 : 0);
        // Slot 0 belongs to key 4 just while the key exists. After its removal the slot says
        // nothing about it.
        if (c.key4Segments > 0)
        {
            EXPECT_EQ(GetAt(b, H::mai_PlayerFloat_Segments, 0), c.key4Segments);
        }
        H::fnf_Player_Float_Get(horde, &value, 7);
        EXPECT_NEAR(value, c.key7, 1e-5f) << "each key counts down by the frame time alone";
        MATH_Vector gravity{};
        AI_Dyn_GetGravity(hordeObject, &gravity);
        EXPECT_NEAR(gravity.z, c.key4Segments > 0 ? c.key4 : -3.0f, 1e-5f)
            << "a key that ran out leaves the gravity as it was";
    }
    // A key that is not there reads as 0, the same as a key whose value is 0; fni_Player_Float_Has
    // tells the two apart.
    float absent = -1.0f;
    H::fnf_Player_Float_Get(horde, &absent, 9);
    EXPECT_EQ(absent, 0.0f);
}

TEST_F(HordeBodyTest, TheGravityIsSetAtOnceRampedOrHeld)
{
    AI_Instance* b = Block();
    const auto gravity = [&]
    {
        MATH_Vector g{};
        AI_Dyn_GetGravity(hordeObject, &g);
        return g;
    };
    Set(b, H::mi_PlayerFloat_Count, 0);
    // The second argument chooses: 1 writes the gravity at once, 0 starts a timed float toward it
    // and leaves the present value standing.
    H::fn_Gravity_Set(horde, 1, {0.0f, 0.0f, -9.0f});
    EXPECT_EQ(gravity().z, -9.0f);
    H::fn_Gravity_Set(horde, 0, {0.0f, 0.0f, -25.0f});
    EXPECT_EQ(gravity().z, -9.0f) << "ramped by the timed float";
    ASSERT_EQ(Get(b, H::mi_PlayerFloat_Count), 1);
    // The index is built from three parts: 1 of 2 for the end value, 0 of 5 for the segment, 0 of
    // 4 for the key's slot. The ramp therefore ends at the gravity asked for.
    EXPECT_EQ(GetAt(b, H::maf_PlayerFloat_Value, H::Element({{1, 2}, {0, 5}, {0, 4}})), -25.0f);
    // A ramp left in the table would pull the gravity away again at the next update, so the
    // immediate form has to drop it.
    H::fn_Gravity_Set(horde, 1, {0.0f, 0.0f, -25.0f});
    EXPECT_EQ(Get(b, H::mi_PlayerFloat_Count), 0) << "setting at once removes the ramp";
    // Bit 8 is the value 256. While it is set, even the immediate form leaves the gravity at -25.
    Set(b, H::mi_PhysicsFlags, 1 << 8);
    H::fn_Gravity_Set(horde, 1, {0.0f, 0.0f, -2.0f});
    EXPECT_EQ(gravity().z, -25.0f) << "bit 8 holds the gravity";
}

TEST_F(HordeBodyTest, ASequenceStepsAtTheActionsEndAndStopsAfterItsLastStep)
{
    AI_Instance* b = Block();
    // Sequence 4 (state 21): 9, 10, 11, 0, 12, 23.
    Set(b, H::mi_State, 21);
    // Starts at the second step, 10. The sequence finds its place by the action now playing, so no
    // step counter has to be set.
    H::fn_Action_Set(horde, 10, -1, 0, 0);
    kit->EndAction();
    H::fn_Sequence_Step(horde, 21);
    EXPECT_EQ(AI_Act_GetAction(hordeObject), 11);
    kit->EndAction();
    // The step after 11 is 0, which ends the run there: the 12 and 23 behind it are not reached
    // from 11.
    H::fn_Sequence_Step(horde, 21);
    EXPECT_EQ(AI_Act_GetAction(hordeObject), 11) << "the next step is empty";
    H::fn_Action_Set(horde, 23, -1, 0, 0);
    kit->EndAction();
    // State 99 has no sequence, so the ended action 23 stays as it is.
    H::fn_Sequence_Step(horde, 99);
    EXPECT_EQ(AI_Act_GetAction(hordeObject), 23) << "no sequence for the state";
}

TEST_F(HordeBodyTest, TheCleanUpKeepsThePointsWhereTheDirectionTurns)
{
    AI_Instance* b = Block();
    struct Case
    {
        const char* what;
        std::vector<MATH_Vector> path;
        // The answer expected from the clean-up: the number of points kept, 2 for the straight run
        // and 3 for the corner. A lone point answers 0 instead of 1, and an empty path -1.
        std::int32_t count;
        std::vector<MATH_Vector> kept;
    };
    // In the corner row the path runs down y from 3.5 to 1.5 and then along x from 5.5 to 3.5. The
    // points (5.5, 2.5) and (4.5, 1.5) lie inside a straight stretch and go; both ends and the
    // turn at (5.5, 1.5) stay.
    const Case cases[] = {
        {"none", {}, 0, {}},
        {"one point", {{1.5f, 1.5f, 0.0f}}, 0, {{1.5f, 1.5f, 0.0f}}},
        {"a straight run",
         {{5.5f, 1.5f, 0.0f}, {4.5f, 1.5f, 0.0f}, {3.5f, 1.5f, 0.0f}, {2.5f, 1.5f, 0.0f}},
         2,
         {{5.5f, 1.5f, 0.0f}, {2.5f, 1.5f, 0.0f}}},
        {"a corner",
         {{5.5f, 3.5f, 0.0f}, {5.5f, 2.5f, 0.0f}, {5.5f, 1.5f, 0.0f}, {4.5f, 1.5f, 0.0f}, {3.5f, 1.5f, 0.0f}},
         3,
         {{5.5f, 3.5f, 0.0f}, {5.5f, 1.5f, 0.0f}, {3.5f, 1.5f, 0.0f}}},
        {"two equal points", {{5.5f, 3.5f, 0.0f}, {5.5f, 3.5f, 0.0f}}, 1, {{5.5f, 3.5f, 0.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All 30 points are rewritten for each row, or the tail of a longer path would lie behind
        // a shorter one.
        for (std::int32_t i = 0; i < 30; ++i)
        {
            SetAt(b, H::mav_Path, i, i < static_cast<std::int32_t>(c.path.size()) ? c.path[i] : MATH_Vector{});
        }
        std::int32_t n = 0;
        H::fni_Path_CleanUp(horde, &n, static_cast<std::int32_t>(c.path.size()));
        // The empty path is checked against -1 here; the 0 in its row is not used.
        EXPECT_EQ(n, c.path.empty() ? -1 : c.count);
        for (std::size_t i = 0; i < c.kept.size(); ++i)
        {
            EXPECT_FLOAT_EQ(GetAt(b, H::mav_Path, static_cast<std::int64_t>(i)).x, c.kept[i].x) << i;
            EXPECT_FLOAT_EQ(GetAt(b, H::mav_Path, static_cast<std::int64_t>(i)).y, c.kept[i].y) << i;
        }
    }
}

TEST_F(HordeBodyTest, TheOwnCellIsMarkedAndGivenBackWithTheValueItHeld)
{
    AI_Instance* b = Block();
    Set(b, H::mi_Surface, 1);
    const MATH_Vector here = PositionOf(horde);
    // A value of 5 is put in first, so that giving back what was found can be told from writing a
    // plain 0.
    AI_Grid_SetCellAtPoint(&here, 5);
    Set(b, H::mv_Position, here);
    Set(b, H::mv_Cell_Marked, MATH_Vector{});
    Set(b, H::mb_CellMarked, 0);
    H::fn_Cell_Update(horde);
    // The mark 32 replaces the cell's value, which is why the old one has to be saved at the same
    // time.
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&here), 32);
    EXPECT_EQ(Get(b, H::mi_Cell_Saved), 5);
    EXPECT_EQ(Get(b, H::mb_CellMarked), 1);
    H::fn_Cell_Release(horde);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&here), 5) << "exactly what it found";
    // Marked again after the release, so that the move below starts from a marked cell.
    H::fn_Cell_Mark(horde);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&here), 32);
    // A cell an actor may not enter is never marked.
    const MATH_Vector next{here.x + 1.0f, here.y, here.z};
    AI_Grid_SetCellAtPoint(&next, 2);
    Set(b, H::mv_Position, next);
    // One update does two things in order: it gives the old cell its value back, then looks at the
    // new one. The refusal of the new cell must not keep the old one marked.
    H::fn_Cell_Update(horde);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&here), 5) << "the old cell got its value back";
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&next), 2);
    EXPECT_EQ(Get(b, H::mb_CellMarked), 0);
}

TEST_F(HordeBodyTest, APathRequestOverTheFloorWalksTowardTheDestination)
{
    AI_Instance* b = Block();
    Set(b, H::mi_Surface, 1);
    // No hold is running, so the request is not put off by an earlier one.
    Set(b, H::mf_Path_Hold, 0.0f);
    Set(b, H::mi_Layout_Slot, -1);
    Set(b, H::mv_Position, PositionOf(horde));
    H::fn_Path_Request(horde, {-6.5f, 0.5f, 0.0f});
    // An index of 0 or more means a path to follow, and -1 means none. The points are stored from
    // the destination back to the actor.
    ASSERT_GE(Get(b, H::mi_PathIndex), 0);
    EXPECT_EQ(Get(b, H::mi_PathStatus), 1);
    EXPECT_FLOAT_EQ(GetAt(b, H::mav_Path, 0).x, -6.5f) << "the destination end first";
    EXPECT_EQ(Get(b, H::mb_NoPath), 0);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Path_Hold), 1.5f);
    // A destination far above gives no path, without a new hold.
    Set(b, H::mf_Path_Hold, 0.0f);
    // The destination lies 16 up at the same x and y. The hold stays 0, so a failed request does
    // not delay the next one.
    H::fn_Path_Request(horde, {-6.5f, 0.5f, 16.0f});
    EXPECT_EQ(Get(b, H::mi_PathIndex), -1);
    EXPECT_EQ(Get(b, H::mf_Path_Hold), 0.0f);
}

} // namespace horde_body_test
