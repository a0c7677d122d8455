// The bounces off walls: the refusal by a wall the body already touches, the bounce action and its fall,
// and the push out of a wall ledge.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include "scripts/camera/fx_manager_vars.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_bounce_test
{
// Builds a small room with one wall edge in front of the player and checks how he reacts to it.
// Wall puts the edge 0.3 ahead on +y with its normal pointing back at him, and BodyReport adds the
// contact that can make the wall count as already touched. The tests ask for the wall's normal,
// the bounce or the ledge push and then read back speed, state, rumble or action. NewRoom drops
// the edges and reports of a case, so a test calls it where the next case must not see them. The
// second fixture adds animation, which the choice between the two standing bounces needs.
constexpr MATH_Vector kTowardPlayer{0.0f, -1.0f, 0.0f};
constexpr std::uint32_t kPlainWall = 0x4; // an edge no hand takes
constexpr std::uint32_t kHangWall = 0x2;  // of the kinds a hand takes
constexpr std::uint32_t kWallLedge = 0x40000;

class TalvanBounceTest : public TalvanProbeTest
{
protected:
    // Assigned in the constructor, ahead of the set-up that makes the player. The dynamic flag
    // belongs with the mass and speed that the tests set and read through the AI_Dyn functions.
    TalvanBounceTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        AI_Dyn_SetMass(m_player, 1.0f);
        RealFrame(1.0f);
    }
    void TearDown() override { TalvanProbeTest::TearDown(); }
    // The edge runs along x from -1 to 1 at y 0.3, so a player at the origin facing +y has it
    // straight ahead.
    void Wall(std::uint32_t flags) { AddEdges({Edge({-1.0f, 0.3f, 0.0f}, {1.0f, 0.3f, 0.0f}, kTowardPlayer, flags)}); }
    void BodyReport(const MATH_Vector& normal)
    {
        // The report is written straight into the world's list, as if the collision step had found
        // the player's body against a wall. The slot is cleared first because it may still hold an
        // older report, and the count goes up with it so that readers see the new entry.
        WOR_World* world = m_room->world;
        COL_Report& r = world->reports[world->reportCount++];
        r = {};
        r.object = m_player;
        r.normal = normal;
        r.flags = COL_RF_WALL;
    }
    MATH_Vector Speed() const
    {
        MATH_Vector v{};
        AI_Dyn_GetSpeed(m_player, &v);
        return v;
    }
};

TEST_F(TalvanBounceTest, AWallTheBodyAlreadyTouchesGivesNoNormalUnlessAHandTakesIt)
{
    struct Case
    {
        const char* what;
        std::uint32_t flags;
        bool report;
        MATH_Vector reportNormal;
        bool found;
    };
    // The limit lies at 60 degrees between the two normals, a cosine of 0.5. Against the wall's
    // normal (0, -1, 0) the report (0.857, -0.515, 0) has the cosine 0.515, about 59 degrees, and
    // hides the wall, while (0.875, -0.485, 0) has 0.485, about 61 degrees, and does not. An edge
    // that a hand takes is found even with a parallel report.
    const Case cases[] = {
        {"no body report", kPlainWall, false, {}, true},
        {"a parallel body report", kPlainWall, true, kTowardPlayer, false},
        {"a body report at 59 degrees", kPlainWall, true, {0.857f, -0.515f, 0.0f}, false},
        {"a body report at 61 degrees", kPlainWall, true, {0.875f, -0.485f, 0.0f}, true},
        {"a hang edge despite a parallel report", kHangWall, true, kTowardPlayer, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without a new room the edges and reports of the earlier cases would still be there and
        // decide this one.
        NewRoom();
        Wall(c.flags);
        if (c.report)
        {
            BodyReport(c.reportNormal);
        }
        MATH_Vector n{};
        Talvan::fn_vGetWallNormalAt(m_ref, &n, {0.0f, 0.0f, 0.0f});
        if (c.found)
        {
            EXPECT_FLOAT_EQ(n.y, -1.0f);
        }
        else
        {
            EXPECT_TRUE(Talvan::IsNullPoint(n));
        }
    }
}

TEST_F(TalvanBounceTest, TheBounceTurnsAwayStopsRumblesAndFallsWithTheBounceAction)
{
    struct Case
    {
        const char* what;
        std::int32_t action;
        std::int32_t airborne;
    };
    const Case cases[] = {
        {"running", 428, 0},
        {"running fast", 419, 0},
        {"airborne", 0, 1},
    };
    // The wall is added once and serves all three cases; the new room after the loop takes it
    // away.
    Wall(kPlainWall);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A height that the test recognises, so the check below can tell a kept take-off height
        // from one written anew.
        Set(m_instance, Talvan::mf_TakeOffHeight, 7.0f);
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // The speed of 5 points straight into the wall, and after the bounce none of it may be
        // left along y.
        Talvan::fn_SetSpeed(m_ref, {0.0f, 5.0f, 0.0f});
        Set(m_instance, Talvan::mi_CurrentAction, c.action);
        // Starts at -1, which is neither answer, so both the 1 here and the 0 without a wall must
        // have been written by the call.
        std::int32_t out = -1;
        Talvan::fn_TryBounceOffWall(m_ref, &out, c.airborne);
        EXPECT_EQ(out, 1);
        // Each case must bring exactly one new request; the two values after it are read from slot
        // 0, so a wrong count stops the test first.
        ASSERT_EQ(TakeRumbleRequests(), 1);
        EXPECT_FLOAT_EQ(GetAt(m_feedbackManager, FX_Manager::maf_Rumble_Strength, 0), 180.0f);
        EXPECT_FLOAT_EQ(GetAt(m_feedbackManager, FX_Manager::maf_Rumble_Overlap, 0), 180.0f);
        // Off the wall into the fall, the leaving position kept (option bit 0); the kit test below sees the
        // bounce's transition played.
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1042);
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_TakeOffHeight), 7.0f);
        EXPECT_EQ(Speed().y, 0.0f);
        MATH_Vector sight{};
        AI_Obj_GetSight(m_player, &sight);
        EXPECT_NEAR(sight.y, 1.0f, 1e-5f) << "facing away from the wall's normal";
    }
    NewRoom();
    std::int32_t out = -1;
    Talvan::fn_TryBounceOffWall(m_ref, &out, 0);
    EXPECT_EQ(out, 0) << "no wall";
}

TEST_F(TalvanBounceTest, AWallLedgePushesThePlayerOutByTwoUnits)
{
    AddEdges({Edge({-1.0f, 0.3f, 0.0f}, {1.0f, 0.3f, 0.0f}, kTowardPlayer, kWallLedge)});
    // The player moves along the ledge, so the push can be told from his own speed: it adds 2
    // along the edge's normal, turning (1, 0, 0) into (1, -2, 0).
    Talvan::fn_SetSpeed(m_ref, {1.0f, 0.0f, 0.0f});
    std::int32_t out = -1;
    Talvan::fn_bWallReaction(m_ref, &out);
    EXPECT_EQ(out, 1);
    EXPECT_NEAR(Speed().x, 1.0f, 1e-5f);
    EXPECT_NEAR(Speed().y, -2.0f, 1e-5f) << "away from the ledge";
    NewRoom();
    AddEdges({Edge({-1.0f, 0.3f, 0.0f}, {1.0f, 0.3f, 0.0f}, kTowardPlayer, kPlainWall)});
    // The answer still holds 1 from the ledge, so the 0 expected here shows that the call writes
    // its answer on a refusal as well.
    Talvan::fn_bWallReaction(m_ref, &out);
    EXPECT_EQ(out, 0) << "only a wall ledge pushes";
}

class TalvanBounceKitTest : public TalvanBounceTest
{
protected:
    // The base constructor has already assigned the flags, so this only adds to them; the action
    // kit needs an animated player.
    TalvanBounceKitTest() { m_playerFlags |= OBJ_ID_ANIMATED; }
};

// Standing or walking, the bounce takes parameter 59 when the item that plays next asks for it (bit 0x1000):
// the next item, or the loop item after the last; running never does.
TEST_F(TalvanBounceKitTest, TheNextItemsBitChoosesTheStandingBounceUnlessRunning)
{
    TestActionKit kit(m_player);
    struct Case
    {
        const char* what;
        std::int32_t action;
        std::uint8_t item;
        std::uint8_t loopItem;
        std::uint16_t nextBits;
        double parameter;
    };
    // In these cases a loop item of 255 means none. With item 1 playing and loop item 0, item 0 is
    // next and its bit counts, giving 59. With item 1 and 255 nothing follows, so the same bit on
    // item 0 is ignored and the result is 58.
    const Case cases[] = {
        {"standing, the next item asks", 1, 0, 255, 0x1000, 59},
        {"standing, the loop item after the last asks", 1, 1, 0, 0x1000, 59},
        {"standing, the action ends after this item", 1, 1, 255, 0x1000, 58},
        {"standing, other bits", 1, 0, 255, 0x0800, 58},
        {"running", 428, 0, 255, 0x1000, 58},
    };
    Wall(kPlainWall);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The player in the action (which ends the last case's transition); item 1 is the one after item 0,
        // with a loop item 0, item 0 comes after item 1.
        Talvan::fn_SetAction(m_ref, c.action);
        // The tested bits go on the item that is not playing and the playing item gets 0, so
        // reading the wrong item's bits would give 58 where 59 is expected.
        kit.Play({{0, c.item == 0 ? std::uint16_t{0} : c.nextBits}, {0, c.item == 0 ? c.nextBits : std::uint16_t{0}}},
                 c.item, c.loopItem);
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // The bounce is asked for without a frame update in between, so the current action is set
        // by hand to match the one playing.
        Set(m_instance, Talvan::mi_CurrentAction, c.action);
        std::int32_t out = -1;
        Talvan::fn_TryBounceOffWall(m_ref, &out, 0);
        ASSERT_EQ(out, 1);
        EXPECT_EQ(AI_Act_GetAction(m_player), static_cast<std::int32_t>(c.parameter)) << "the transition first";
    }
}

} // namespace talvan_bounce_test
