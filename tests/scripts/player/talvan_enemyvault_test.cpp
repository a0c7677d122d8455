// The vault over an enemy in the fight scene: its start (the enemy's agreement, a target at no distance,
// the low vault's action by quarter) and its behaviour (the run-up's contact
// answer, a counter that never reaches the top, the follow-up only within the leaving action's window).
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/reports.h"
#include "engine/world/world.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_walls.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_enemyvault_test
{
// Steps through the vault over an enemy by calling its start and its behaviour directly, without a
// frame between the calls. The fixture gives the player a target, a table of finishing actions and
// a collision world, and the enemy's replies come from the g_answers and g_answerParameters tables
// that a test fills beforehand. The sub-state carries the vault from one pass to the next: 1601 is
// the run-up, 1602 the flight over the enemy, 1603 the top and 1604 the leaving. A test may
// therefore set the sub-state and begin in the middle.
constexpr auto mai_GrabFinishActions = Array2Of<std::int32_t>(Talvan::kVars, "mai_GrabFinishActions");

class TalvanEnemyVaultTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        UseTestWorld();
        RealFrame(1.0f);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        for (std::int64_t q = 0; q < 4; ++q)
        {
            for (std::int64_t row = 0; row < 6; ++row)
            {
                // The number tells its place in the table: 700 plus ten times the row plus the
                // quarter, so 702 is row 0 of quarter 2.
                SetAt(m_instance, mai_GrabFinishActions, {q, row}, static_cast<std::int32_t>(700 + 10 * row + q));
            }
        }
        m_enemy = Enemy(1.0f);
        Set(m_instance, Talvan::mo_Target, RefOf(m_enemy));
        Set(m_instance, Talvan::mi_PadIndex, 0);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed early, so there may be no world yet. The reports
        // hold a pointer to m_player and are dropped before the base's TearDown.
        if (WOR_CurrentWorld)
        {
            WOR_CurrentWorld->reportCount = 0;
        }
        TalvanFightTest::TearDown();
    }
    // Adds a wall contact of the player, with its normal along -y, to the world's reports. The
    // entry is cleared first, because resetting reportCount leaves old contents in the array.
    void WallReport()
    {
        COL_Report& r = WOR_CurrentWorld->reports[WOR_CurrentWorld->reportCount++];
        r = {};
        r.object = m_player;
        r.normal = {0.0f, -1.0f, 0.0f};
        r.flags = COL_RF_WALL;
    }
    int Run()
    {
        // The behaviour takes no arguments and finds its player through these two globals, so they
        // must be set before each direct call.
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        return Talvan::bhv_EnemyVault();
    }
    std::int32_t Try(std::int32_t quarter)
    {
        // Neither answer is -1, so a start that writes nothing fails both the 0 and the 1 the
        // tests expect.
        std::int32_t started = -1;
        Talvan::fn_TryEnemyVault(m_ref, &started, quarter);
        return started;
    }

    OBJ_GameObject* m_enemy = nullptr;
};

TEST_F(TalvanEnemyVaultTest, TheStartNeedsTheEnemysAgreementAndADistanceAndJumpsHalfAUnitBeyond)
{
    // An answer of 0 to this message is the refusal. Once the table is cleared below the enemy
    // agrees, as the last start in this test shows.
    talvan_fight::g_answers[0x100033] = 0;
    EXPECT_EQ(Try(1), 0) << "the enemy refuses";
    EXPECT_NE(Get(m_instance, Talvan::mi_SubState), 1601);

    talvan_fight::g_answers.clear();
    // Player and enemy now share one point, so no direction can be taken from one to the other.
    AI_Obj_SetPosition(m_enemy, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Try(1), 0) << "no way to go";

    AI_Obj_SetPosition(m_enemy, {0.0f, 1.0f, 0.0f});
    // Quarters are passed counting from 1 and kept counting from 0: 3 is stored as 2 and picks
    // action 700 + 0 + 2 = 702.
    EXPECT_EQ(Try(3), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 16);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1601);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_GrabQuarter"), 2);
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, 702) << "row 0 of the third quarter";
}

TEST_F(TalvanEnemyVaultTest, TheRunUpFallsAtOnceUnlessTheEnemyAgreesAndACounterNeverReachesTheTop)
{
    Set(m_instance, Talvan::mi_SubState, 1601);
    talvan_fight::g_answers[0x100032] = 0;
    // This contact is added once and serves the later passes of the test as well.
    WallReport();
    Run();
    EXPECT_NE(Get(m_instance, Talvan::mi_SubState), 1602) << "neither id 1 nor parameter 1: the fall";

    talvan_fight::g_answers[0x100032] = 1;
    // The refused pass has left the vault, so state and sub-state are put back to the run-up
    // before the next one.
    Set(m_instance, Talvan::mi_SubState, 1601);
    Set(m_instance, Talvan::mi_State, 16);
    Run();
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1602);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_VaultReply"), -1);

    // Parameter 1 is the counter, with id 1 or without.
    for (const std::int32_t id : {1, 0})
    {
        SCOPED_TRACE(id);
        talvan_fight::g_answers[0x100032] = id;
        talvan_fight::g_answerParameters[0x100032] = 1;
        Set(m_instance, Talvan::mi_SubState, 1601);
        Set(m_instance, Talvan::mi_State, 16);
        Run();
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1602);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_VaultReply"), 1);
    }
    talvan_fight::g_answerParameters.clear();

    setVar<std::int32_t>(m_player, "mi_VaultReply", 1);
    m_kit->Play({{0, 0}}, 0);
    // At the end of its action the vault would go on to the top; the stored reply of 1 is what
    // keeps it from 1603.
    m_kit->EndAction();
    Run();
    EXPECT_NE(Get(m_instance, Talvan::mi_SubState), 1603) << "the countered vault is hurt instead";
}

// Over the enemy the flight ends 1.25 short of him along the way the vault set out: the sight turned back by
// the quarter's angle, whichever quarter the vault took.
TEST_F(TalvanEnemyVaultTest, TheFlightOverTheEnemyEndsShortOfHimAlongTheWayTheVaultSetOut)
{
    const MATH_Vector along{0.0f, 1.0f, 0.0f};
    AI_Obj_SetPosition(m_enemy, {0.0f, 2.0f, 0.0f});
    m_kit->Play({{0, 0}}, 0);
    m_kit->PlayTrack(10, 10.0f);
    for (const float quarter : {0.0f, -1.5707963f, 1.5707963f, 3.1415927f})
    {
        SCOPED_TRACE(quarter);
        Set(m_instance, Talvan::mi_SubState, 1602);
        setVar<float>(m_player, "mf_GrabQuarterAngle", quarter);
        setVar<MATH_Vector>(m_player, "mv_VaultStartPos", MATH_Vector{});
        const float c = std::cos(quarter);
        const float s = std::sin(quarter);
        // Turns the way of the vault counter-clockwise by the quarter's angle. For 1.57 the sight
        // becomes (-1, 0), and turning it back gives +y again, so one expected point fits all four
        // quarters.
        AI_Obj_SetSightAndUp(m_player, {along.x * c - along.y * s, along.x * s + along.y * c, 0.0f}, MATH_ZAxis);
        Run();
        EXPECT_NEAR(Position().x, 0.0f, 1e-4f);
        // The enemy stands at y = 2, and 2 - 1.25 = 0.75.
        EXPECT_NEAR(Position().y, 0.75f, 1e-4f);
        EXPECT_NEAR(Position().z, 0.6f, 1e-4f);
    }
}

// The jump off the top and the grab's throws start along the sight turned by the angle they are given
// (minus the quarter's), counter-clockwise for a positive one, negated to go behind.
TEST_F(TalvanEnemyVaultTest, AnOrientedAttackTurnsTheSightByItsAngleAndNegatesItToGoBehind)
{
    const MATH_Vector sight = Sight();
    // A quarter turn counter-clockwise takes (x, y) to (-y, x). The last row turns the same way
    // and is then negated, which gives the direction of the row before it.
    const struct
    {
        float angle;
        std::int32_t negate;
        MATH_Vector direction;
    } rows[] = {
        {0.0f, 0, sight},
        {1.5707963f, 0, {-sight.y, sight.x, 0.0f}},
        {-1.5707963f, 0, {sight.y, -sight.x, 0.0f}},
        {1.5707963f, 1, {sight.y, -sight.x, 0.0f}},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.angle);
        MATH_Vector direction{};
        Talvan::fn_GetAttackDirection(m_ref, &direction, 1, r.angle, r.negate, 0);
        EXPECT_NEAR(direction.x, r.direction.x, 1e-5f);
        EXPECT_NEAR(direction.y, r.direction.y, 1e-5f);
    }
}

TEST_F(TalvanEnemyVaultTest, AFollowUpOutsideTheWindowIsIgnoredUnlessTheActionIs626)
{
    Set(m_instance, Talvan::mi_SubState, 1604);
    // Slot 0 of the buffer holds button 2. The first pass must not use it up, since the second
    // pass relies on it.
    SetAt(m_instance, Talvan::mai_FollowUpInput, 0, 2);
    m_kit->Play({{0, 0}, {0, 0}, {0, 0}}, 2);
    Set(m_instance, Talvan::mi_CurrentAction, 700);
    Run();
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1604) << "item 2: the follow-up waits";
    // Only the action's number changes while the items stay at item 2, so the number alone lets
    // the follow-up through.
    Set(m_instance, Talvan::mi_CurrentAction, 626);
    Run();
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, 590) << "the finishing jump of button 2";
}

} // namespace talvan_enemyvault_test
