// The walling behaviour run once on the player at the origin facing +y in the probe room, its wall contact
// given by a body report: the contact table (glancing, facing, facing a ledge), the binding contact
// normal, the curve of a run along the wall and the run up.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace scripts;

namespace talvan_walling_test
{
// Runs the walling behaviour a single time per case and reads back the step, action and vectors it
// leaves. A case puts the player straight into a step, fills the variables that step reads, gives
// it a wall as a contact report or as a box in the room, and calls Run. Reports sit in a list of
// the room's world that the tests empty themselves, so a case that adds one sets the count back to
// 0 before the next.
constexpr MATH_Vector kTowardPlayer{0.0f, -1.0f, 0.0f};
// In the contact table this vector is +y against a wall whose normal is -y, so there it points
// into the wall. In the test of the binding normal it is measured against the reported normal
// itself.
constexpr auto mv_ContactNormal = Talvan::mv_WallingDir;
// This alias and those below are bound by the quoted name, which is the variable's name in
// Talvan::kVars; the name on the left exists only in these tests.
constexpr auto mv_WallRunLastNormal = VarOf<MATH_Vector>(Talvan::kVars, "mv_WallingContactDir");
constexpr auto mv_WallNormal = VarOf<MATH_Vector>(Talvan::kVars, "mv_WallingKnockDir");
constexpr auto mv_WallRunDir = VarOf<MATH_Vector>(Talvan::kVars, "mv_WallingVelocity");
constexpr auto mv_WallRunStartSight = VarOf<MATH_Vector>(Talvan::kVars, "mv_WallingAux");
constexpr auto mf_WallContactHeight = VarOf<float>(Talvan::kVars, "mf_WallContactHeight");
constexpr auto mf_WallRunBaseHeight = VarOf<float>(Talvan::kVars, "mf_WallingStartZ");

class TalvanWallingTest : public TalvanProbeTest
{
protected:
    // Set in the constructor so that the flags stand before SetUp runs.
    TalvanWallingTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        // The kit is built on m_player, so the base SetUp has to come first; TearDown releases
        // them in the opposite order.
        m_kit = std::make_unique<TestActionKit>(m_player);
        RealFrame(4.0f);
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    // The normal points from the wall to the player. Each call takes the next slot and raises the
    // count.
    void WallReport(const MATH_Vector& normal)
    {
        WOR_World* world = m_room->world;
        COL_Report& r = world->reports[world->reportCount++];
        // Emptying the list only resets the count, so a reused slot still holds the previous
        // case's report until it is cleared here.
        r = {};
        r.object = m_player;
        r.normal = normal;
        r.flags = COL_RF_WALL;
    }
    // Enters the step without going through the walling entry, so whatever the entry would have
    // stored has to be set by the test.
    void Step(std::int32_t step)
    {
        Talvan::fn_SetPlayerState(m_ref, step);
        Set(m_instance, Talvan::mi_Life, 100);
    }
    int Run()
    {
        // The behaviour takes no argument and finds its player through this global.
        AI_CurObject = m_player;
        return Talvan::bhv_Walling();
    }

    std::unique_ptr<TestActionKit> m_kit;
};

// The reported normal is -y in every row. A contact vector of +x lies at right angles to it and
// gives the run along the wall; +y goes straight into the wall and gives the run up, or the hang
// if an edge is in reach.
TEST_F(TalvanWallingTest, TheContactTable)
{
    struct Case
    {
        const char* what;
        MATH_Vector contactNormal;
        bool ledge;
        std::int32_t step;
        std::int32_t startAction; // of the orient step to the ledge; -2 for none
    };
    const Case cases[] = {
        {"glancing: along the wall", {1.0f, 0.0f, 0.0f}, false, 1056, -2},
        {"facing without a ledge: up the wall", {0.0f, 1.0f, 0.0f}, false, 1052, -2},
        {"facing a ledge in reach: the hang", {0.0f, 1.0f, 0.0f}, true, 1073, 136},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        if (c.ledge)
        {
            // The edge crosses the player's path 0.6 ahead and 1.8 up. It is the only difference
            // from the row before, so it alone turns step 1052 into 1073.
            AddEdges({Edge({-1.0f, 0.6f, 1.8f}, {1.0f, 0.6f, 1.8f}, kTowardPlayer, 0x2)});
        }
        Step(1051);
        // The preset -2 survives if no orient step is written, which is what the first two rows
        // expect.
        SetAt(m_instance, Talvan::mai_BlendSlotActionA, 0, -2);
        Set(m_instance, mv_ContactNormal, c.contactNormal);
        WallReport(kTowardPlayer);
        Run();
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.step);
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0), c.startAction);
        const MATH_Vector wall = Get(m_instance, mv_WallNormal);
        EXPECT_NEAR(wall.y, -1.0f, 1e-4f);
        if (c.step == 1056)
        {
            const MATH_Vector dir = Get(m_instance, mv_WallRunDir);
            // The contact vector had length 1, so the run's velocity is scaled to a fixed speed of
            // 6 and not copied.
            EXPECT_NEAR(std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z), 6.0f, 1e-3f);
            const std::int32_t action = AI_Act_GetAction(m_player);
            EXPECT_TRUE(action == 90 || action == 93) << action;
        }
        if (c.step == 1052)
        {
            EXPECT_EQ(AI_Act_GetAction(m_player), 62);
            EXPECT_NEAR(Sight().y, 1.0f, 1e-4f) << "facing the wall";
        }
        m_room->world->reportCount = 0;
    }
}

TEST_F(TalvanWallingTest, ABindingContactNormalWithoutAReportWithinFortyFiveDegreesFalls)
{
    // A report within 45 degrees of the binding normal sets the wall normal (here a glancing contact).
    for (const auto& [contact, falls] :
         {std::pair{MATH_Vector{0.0f, -1.0f, 0.0f}, false}, std::pair{MATH_Vector{1.0f, 0.0f, 0.0f}, true}})
    {
        SCOPED_TRACE(falls);
        Step(1051);
        // With this set, the stored vector must agree with a report: -y against -y is 0 degrees
        // and the run goes on, +x against -y is 90 degrees and he falls. The contact table, which
        // does not set it, lets that second pair run along the wall.
        Set(m_instance, Talvan::mb_WallingFront, 1);
        Set(m_instance, mv_ContactNormal, contact);
        WallReport(kTowardPlayer);
        Run();
        EXPECT_EQ(Get(m_instance, Talvan::mi_State) == 4, falls) << "fallen off the wall";
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), falls ? 1042 : 1056);
        m_room->world->reportCount = 0;
    }
}

TEST_F(TalvanWallingTest, ARunAlongAWallCurvingPastSixtyDegreesJumpsOff)
{
    struct Case
    {
        float degrees; // the wall's turn from the start
        bool jumps;
    };
    for (const Case& c : {Case{45.0f, false}, Case{90.0f, true}})
    {
        SCOPED_TRACE(c.degrees);
        Step(1056);
        // The sight equals the stored start sight and both stored normals are those of the
        // straight wall, so the turn comes from the new report alone.
        AI_Obj_SetUpAndSight(m_player, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Set(m_instance, mv_WallRunStartSight, MATH_Vector{1.0f, 0.0f, 0.0f});
        Set(m_instance, mv_WallRunLastNormal, kTowardPlayer);
        Set(m_instance, mv_WallNormal, kTowardPlayer);
        Set(m_instance, mv_WallRunDir, MATH_Vector{6.0f, 0.0f, 0.0f});
        const float r = c.degrees * 0.0174533f;
        // At 0 degrees this would be kTowardPlayer. At 45 it is about (-0.707, -0.707, 0), within
        // the limit of 60; at 90 it is (-1, 0, 0), past it.
        WallReport({-std::sin(r), -std::cos(r), 0.0f});
        Run();
        // The jump off ends in 1043, while a plain drop from the wall ends in 1042.
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.jumps ? 1043 : 1056) << "jumped off into the fall";
        EXPECT_EQ(Get(m_instance, Talvan::mb_JumpOffSide), c.jumps ? 1 : 0);
        m_room->world->reportCount = 0;
    }
}

TEST_F(TalvanWallingTest, ReleasingTheWallButtonDuringTheRunUpDropsUnlessAJumpButtonCameFirst)
{
    // No contact is reported in this test; the run up meets a solid box whose face is 0.5 ahead
    // and whose top is at 5.
    AddFloor({-2.0f, 0.5f, -1.0f}, {2.0f, 1.0f, 5.0f}); // the wall ahead
    struct Case
    {
        bool released;
        std::int32_t jumpButton;
        bool falls;
    };
    for (const Case& c : {Case{false, 0, false}, Case{true, 0, true}, Case{true, 1, false}})
    {
        SCOPED_TRACE(c.released);
        Step(1052);
        Set(m_instance, Talvan::mv_LastPos, Position());
        Set(m_instance, VarOf<std::int32_t>(Talvan::kVars, "mi_WallingAttackKind"), c.jumpButton);
        // Slot 5 is the wall button. A release stamped with the present time counts as made just
        // now, while -10 lies far before the 4 s that SetUp has let pass.
        SetAt(m_instance, Talvan::maf_ButtonReleaseTime, 5,
              c.released ? static_cast<float>(AI_Time_GetRealTime()) : -10.0f);
        Run();
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState) == 1042, c.falls) << "dropped off the wall";
    }
}

TEST_F(TalvanWallingTest, TheRunUpRisesLessTheHigherTheContactLies)
{
    AddFloor({-2.0f, 0.5f, -1.0f}, {2.0f, 1.0f, 5.0f});
    // The share of the rise that is kept falls evenly to nothing at 2.61: z = 0.5 + 0.5 * (1 -
    // above / 2.61). So 0 keeps the full 1.0, 1.305 keeps half and gives 0.75, and 2.61 puts him
    // back at 0.5.
    for (const auto& [above, z] : {std::pair{0.0f, 1.0f}, std::pair{1.305f, 0.75f}, std::pair{2.61f, 0.5f}})
    {
        SCOPED_TRACE(above);
        Step(1052);
        // The last position is 0.5 below the present one, so this frame has a rise of 0.5 to be
        // cut down.
        Set(m_instance, Talvan::mv_LastPos, MATH_Vector{0.0f, 0.0f, 0.5f});
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 1.0f});
        // With the base at 0 the contact height is also the height above the base.
        Set(m_instance, mf_WallRunBaseHeight, 0.0f);
        Set(m_instance, mf_WallContactHeight, above);
        Run();
        EXPECT_NEAR(Position().z, z, 1e-4f);
        EXPECT_EQ(Get(m_instance, Talvan::mi_WallRunPhase), 1);
    }
}

} // namespace talvan_walling_test
