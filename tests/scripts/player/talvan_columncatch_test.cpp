// The column catch on the probe room's columns: which move mode catches where, and what a refusal keeps.
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/reports.h"
#include "engine/world/world.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_catch.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_roomsearch.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace talvan_columncatch_test
{
// Stands one vertical column in a fresh room, sets the move mode in mi_State and asks for a catch.
// Column builds the room and gathers the edges into slot 0, so it must run before Catch, which by
// default works on that slot. A successful catch fills blend slot 0 with action, target and
// behaviour, makes the column the player's father and moves to sub-state 1093; after a refusal the
// tests check that state, sub-state and father stayed as they were.
constexpr std::uint32_t kColumnClimbKey = 0x057CC848;
constexpr std::int32_t kColumnFlag = 0x10;
constexpr MATH_Vector kTowardPlayer{0.0f, -1.0f, 0.0f};
constexpr MATH_Vector kAhead{0.0f, 1.0f, 0.0f};

// Does nothing but return 1000: the tests only check that the blend slot holds a non-zero
// behaviour, so the key must resolve but the body need not climb.
int ColumnClimb()
{
    return 1000;
}
constexpr KeyRow kClimbRows[] = {{kColumnClimbKey, "column climb"}};
constexpr ModelDescription kClimbHolder =
    OneWordModel("ColumnClimbHolder", kOwnKeyFirst + 0x80, kOwnVariablesFirst + 0x81, kClimbRows);

class TalvanColumnCatchTest : public TalvanProbeTest
{
protected:
    TalvanColumnCatchTest()
    {
        // Filled in the constructor, which gtest runs before SetUp, so the base's SetUp already
        // finds the model and the row that ties the key to ColumnClimb.
        m_otherModels = {&kClimbHolder};
        m_testRows = {{kAnyPosition, kColumnClimbKey, ColumnClimb}};
    }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        Actor(kClimbHolder, false);
        RealFrame(1.0f);
    }
    void TearDown() override
    {
        AI_Time_Reset();
        TalvanProbeTest::TearDown();
    }
    // A column the distance ahead of the player from the height of its foot up to its top, with a floor
    // under it or not; the player gathers the edges around it into slot 0.
    OBJ_GameObject* Column(float foot, float top, bool floor, float ahead = 1.0f)
    {
        AI_Obj_DetachFromFather(m_player); // the room's objects go with it
        NewRoom();
        if (floor)
        {
            // A slab 1.0 square around the column whose top ends 0.05 under the foot: for a foot
            // at -3.0 it reaches from -4.0 to -3.05.
            AddFloor({-0.5f, ahead - 0.5f, foot - 1.0f}, {0.5f, ahead + 0.5f, foot - 0.05f});
        }
        OBJ_GameObject* column = AddEdges({Edge({0.0f, ahead, top}, {0.0f, ahead, foot}, kTowardPlayer, kColumnFlag)});
        // The radius of 2.0 takes in the column 1.0 ahead and also one 0.5 behind, so slot 0 can
        // hold columns that the reach test expects to be refused.
        AI_Col_QuerySphereLocal(m_player, 0, {0.0f, 0.0f, 0.8f}, 2.0f);
        return column;
    }
    std::int32_t Catch(std::int32_t slot = 0, const MATH_Vector& direction = kAhead)
    {
        std::int32_t out = -7;
        Talvan::fn_TryCatchColumn(m_ref, &out, slot, direction);
        return out;
    }
};

TEST_F(TalvanColumnCatchTest, TheMoveModeChoosesTheActionAndTheHeightOnTheColumn)
{
    struct Case
    {
        const char* what;
        float foot, top; // of the column, the player's feet at 0
        bool floor;
        std::int32_t mode;
        float stick; // held toward the column (mf_StickAmountCopy)
        std::int32_t action;
        float targetZ; // of the step's target
        bool farSide;  // the target lies beyond the column
    };
    // With no floor under it, a foot level with the player turns the catch into action 326 with
    // the target 1.0 below the foot; with a floor, or in the wall run with the foot 0.5 lower, the
    // catch stays at the player's own height with 322. Under a top at 1.0 the on-foot catch goes
    // to the far side, 0.5 below the top.
    const Case cases[] = {
        {"falling beside the middle", -3.0f, 4.0f, true, 4, 0.0f, 322, 0.0f, false},
        {"falling at a foot over a floor", 0.0f, 4.0f, true, 4, 0.0f, 322, 0.0f, false},
        {"falling at a foot without floor", 0.0f, 4.0f, false, 4, 0.0f, 326, -1.0f, false},
        {"wall run at a foot without floor, above it", -0.5f, 4.0f, false, 5, 0.0f, 322, 0.0f, false},
        {"wall run at a foot without floor, level with it", 0.0f, 4.0f, false, 5, 0.0f, 326, -1.0f, false},
        {"on foot, stick toward it", 0.0f, 4.0f, true, 3, 1.0f, 321, 0.0f, false},
        {"on foot under its top", -3.0f, 1.0f, true, 3, 1.0f, 311, 0.5f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* column = Column(c.foot, c.top, c.floor);
        Set(m_instance, Talvan::mi_State, c.mode);
        Set(m_instance, Talvan::mf_StickAmountCopy, c.stick);
        // A catch leaves its column here, and a fall refuses the column already held, so each case
        // starts with no contact object.
        Set(m_instance, Talvan::mo_ContactObject, 0u);
        ASSERT_EQ(Catch(), 1);
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0), c.action);
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionB, 0), -2) << "no end action";
        EXPECT_NE(GetAt(m_instance, Talvan::map_BlendSlotBehaviour, 0), 0u) << "ends in the column climb";
        const MATH_Vector target = GetAt(m_instance, Talvan::mav_BlendToPos, 0);
        EXPECT_NEAR(target.z, c.targetZ, 1e-4f);
        EXPECT_NEAR(target.x, 0.0f, 1e-4f);
        EXPECT_EQ(target.y > 1.0f, c.farSide) << target.y;
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 9);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1093);
        EXPECT_EQ(Get(m_instance, Talvan::mo_ContactObject), RefOf(column));
        EXPECT_EQ(AI_Obj_GetFather(m_player), column);
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_HangObjectLength), c.top - c.foot);
        // Catches out of the fall and the wall run, modes 4 and 5, ask for rumble; those on foot
        // do not.
        EXPECT_EQ(TakeRumbleRequests() > 0, c.mode == 4 || c.mode == 5);
    }
}

TEST_F(TalvanColumnCatchTest, ARefusalKeepsEverythingButTheColumnLength)
{
    struct Case
    {
        const char* what;
        std::int32_t mode;
        float stick;
        std::int32_t slot;
        bool wall;        // between the player and the column
        bool alreadyHeld; // the column is the contact object
        bool lengthWritten;
    };
    // The last row is the only one that writes the length: the stick is judged after the column
    // has been measured, the other refusals come before it.
    const Case cases[] = {
        {"no slot filled", 4, 0.0f, -1, false, false, false},
        {"no slot at all", 4, 0.0f, 7, false, false, false},
        {"behind a wall", 4, 0.0f, 0, true, false, false},
        {"already held in the fall", 4, 0.0f, 0, false, true, false},
        {"on foot without the stick", 3, 0.1f, 0, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* column = Column(-3.0f, 4.0f, true);
        if (c.wall)
        {
            AddFloor({-1.0f, 0.4f, -1.0f}, {1.0f, 0.5f, 3.0f});
        }
        Set(m_instance, Talvan::mi_State, c.mode);
        Set(m_instance, Talvan::mf_StickAmountCopy, c.stick);
        Set(m_instance, Talvan::mo_ContactObject, c.alreadyHeld ? RefOf(column) : 0u);
        // 99 differs from the real length, 4.0 - (-3.0) = 7.0, so the check below can tell a write
        // from an untouched value.
        Set(m_instance, Talvan::mf_HangObjectLength, 99.0f);
        Set(m_instance, Talvan::mi_SubState, 1031);
        EXPECT_EQ(Catch(c.slot), 0);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), c.mode);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1031);
        EXPECT_EQ(AI_Obj_GetFather(m_player), nullptr);
        EXPECT_EQ(Get(m_instance, Talvan::mf_HangObjectLength) == 7.0f, c.lengthWritten);
    }
}

TEST_F(TalvanColumnCatchTest, AtATopWithoutRoomOnEitherSideNothingStarts)
{
    Column(-3.0f, 1.0f, true);
    // Blocks right below the top on both sides of the column.
    AddFloor({-0.5f, 0.4f, -1.5f}, {0.5f, 0.6f, 0.0f});
    // The mirror of the block in front, 0.4 to 0.6 beyond the column at y = 1.0, so that neither
    // side offers a place.
    AddFloor({-0.5f, 1.4f, -1.5f}, {0.5f, 1.6f, 0.0f});
    Set(m_instance, Talvan::mi_State, 4);
    EXPECT_EQ(Catch(), 0);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"No room in front or in back... panicking!!!"});
    EXPECT_EQ(AI_Obj_GetFather(m_player), nullptr);
}

// The catch of a column in front of the hands looks only within the box before the player (0.7 ahead,
// 0.6 to each side), whatever its own slot 0 holds.
TEST_F(TalvanColumnCatchTest, AColumnInFrontIsCaughtOnlyWithinReachAhead)
{
    struct Case
    {
        const char* what;
        float ahead;
        std::int32_t caught;
    };
    for (const Case& c : {Case{"within reach", 0.5f, 1}, Case{"beyond reach", 1.0f, 0}, Case{"behind", -0.5f, 0}})
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* column = Column(-3.0f, 4.0f, true, c.ahead);
        Set(m_instance, Talvan::mi_State, 4);
        Set(m_instance, Talvan::mi_SubState, 1073);
        std::int32_t out = -7;
        Talvan::fn_CatchColumnInFront(m_ref, &out);
        EXPECT_EQ(out, c.caught);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.caught ? 1093 : 1073);
        EXPECT_EQ(AI_Obj_GetFather(m_player), c.caught ? column : nullptr);
    }
}

TEST_F(TalvanColumnCatchTest, TheRoomSearchCatchesAColumnBeforeLookingForAPole)
{
    Column(-3.0f, 4.0f, true);
    Set(m_instance, Talvan::mi_State, 4);
    std::int32_t out = -7;
    // The column stands at the default 1.0 ahead, past the 0.7 reach of the catch in front, and
    // the far search still takes it.
    Talvan::fnb_TryRoomSearchFar(m_ref, &out, -2, kAhead);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1093);
}

} // namespace talvan_columncatch_test
