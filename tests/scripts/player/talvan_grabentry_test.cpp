// The grab's start in the fight scene: the quarter and facing rules at their bounds, the request the enemy
// hears by quarter and side, a refusal that still enters the approach out of place, an invalid side that
// keeps its set-up, a blocked line, and the height check in both forms.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/world.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_grabentry.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace talvan_grabentry_test
{
using namespace talvan_fight;
constexpr auto mai_GrabActions = Array2Of<std::int32_t>(Talvan::kVars, "mai_GrabActions");

class TalvanGrabEntryTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        for (std::int64_t q = 0; q < 4; ++q)
        {
            for (std::int64_t column = 0; column < 4; ++column)
            {
                // Each cell gets its own number, so an action read back names its cell: quarter 3,
                // column 2 gives 800 + 30 + 2 = 832.
                SetAt(m_instance, mai_GrabActions, {column, q}, static_cast<std::int32_t>(800 + 10 * q + column));
            }
        }
        // The sight is +y with z up, so +x is the player's right and -x his left below. It is set
        // before the enemy is made, who is placed ahead along it.
        AI_Obj_SetSightAndUp(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        m_enemy = Enemy(1.0f);
        Enemies_FightManager::fn_FreeZone_Clear(m_freeZones, -1);
    }
    void TearDown() override
    {
        Enemies_FightManager::fn_FreeZone_Clear(m_freeZones, -1);
        TalvanFightTest::TearDown();
    }
    std::int32_t Quarter(const MATH_Vector& direction)
    {
        std::int32_t quarter = -1;
        Talvan::fn_Grab_GetQuarter(m_ref, &quarter, direction);
        return quarter;
    }
    bool HasZone(std::int32_t id)
    {
        std::int32_t index = -1;
        Enemies_FightManager::fni_FreeZone_Find(m_freeZones, &index, id);
        return index != -1;
    }
    // Returns 1 for a started grab and 0 for none; a result still at -1 means the call wrote
    // neither. The target goes into mo_Target first, since fn_Grab_Start is given only quarter and
    // side. g_answers is left alone, so a test sets the enemy's answer beforehand.
    std::int32_t Start(std::int32_t quarter, std::int32_t side)
    {
        g_heard.clear();
        Set(m_instance, Talvan::mo_Target, RefOf(m_enemy));
        std::int32_t started = -1;
        Talvan::fn_Grab_Start(m_ref, &started, quarter, side);
        return started;
    }

    OBJ_GameObject* m_enemy = nullptr;
};

TEST_F(TalvanGrabEntryTest, TheQuarterIsFrontOrBackBeyondFortyFiveDegreesAndASideOtherwise)
{
    // The part of the direction along the sight is compared with about 0.7071, the cosine of 45
    // degrees: 0.707107 is still a side, 0.7142 the front. Nothing is normalised: {-3, -2, 0} has
    // -2 along the sight and counts as behind, though at unit length it would have -0.55 and be
    // the left. Straight up leans to neither side and falls to 2.
    const struct
    {
        const char* what;
        MATH_Vector direction;
        std::int32_t quarter;
    } cases[] = {
        {"ahead", {0.0f, 1.0f, 0.0f}, 0},
        {"behind", {0.0f, -1.0f, 0.0f}, 1},
        {"exactly at the front's bound is a side", {0.707107f, 0.707107f, 0.0f}, 3},
        {"just inside the front", {0.7f, 0.7142f, 0.0f}, 0},
        {"to the right", {1.0f, 0.0f, 0.0f}, 3},
        {"to the left", {-1.0f, 0.0f, 0.0f}, 2},
        {"straight above: no cross product", {0.0f, 0.0f, 1.0f}, 2},
        {"the direction is used as given: long and behind-left", {-3.0f, -2.0f, 0.0f}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Quarter(c.direction), c.quarter);
    }
}

TEST_F(TalvanGrabEntryTest, AnEnemyShowsItsBackUnlessItFacesAgainstTheDirection)
{
    // Side 0 needs an enemy sight pointing against the direction +y. At a right angle, sight {1,
    // 0, 0}, the product is 0 and the side is already 1.
    const struct
    {
        MATH_Vector enemySight;
        std::int32_t side;
    } cases[] = {{{0.0f, -1.0f, 0.0f}, 0}, {{0.0f, 1.0f, 0.0f}, 1}, {{1.0f, 0.0f, 0.0f}, 1}};
    for (const auto& c : cases)
    {
        AI_Obj_SetSightAndUp(m_enemy, c.enemySight, {0.0f, 0.0f, 1.0f});
        std::int32_t side = -1;
        Talvan::fn_GetActorFacingSide(m_ref, &side, {0.0f, 1.0f, 0.0f}, RefOf(m_enemy));
        EXPECT_EQ(side, c.side);
        Talvan::fn_GetEnemyFacingSide(m_ref, &side, RefOf(m_enemy));
        EXPECT_EQ(side, c.side) << "the way to the enemy is the sight here";
    }
}

TEST_F(TalvanGrabEntryTest, TheEnemyHearsTheQuartersRequestOrTheShieldsAndTheStartActionIsTheSidesColumn)
{
    // With side 0 the request is 16 from behind and 15 from the other quarters; side 1 asks 17 in
    // both quarters tried. The action is 800 + 10 * quarter, plus 0 for side 0 or 2 for side 1, so
    // side 1 reads column 2, not column 1. The angle is negative to the left and positive to the
    // right.
    const struct
    {
        std::int32_t quarter, side, request, action;
        float angle;
    } cases[] = {
        {0, 0, 15, 800, 0.0f},      {1, 0, 16, 810, -3.1415927f}, {2, 0, 15, 820, -1.570796f},
        {3, 0, 15, 830, 1.570796f}, {1, 1, 17, 812, -3.1415927f}, {3, 1, 17, 832, 1.570796f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.quarter * 10 + c.side);
        // The zones of the case before would otherwise satisfy the checks for 8 and 9 at the end
        // of the loop.
        Enemies_FightManager::fn_FreeZone_Clear(m_freeZones, -1);
        EXPECT_EQ(Start(c.quarter, c.side), 1);
        EXPECT_EQ(IdsHeardBy(m_enemy), std::vector<std::int32_t>{0x100000 + c.request});
        EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, c.action);
        EXPECT_FLOAT_EQ(var<float>(m_player, "mf_GrabQuarterAngle"), c.angle);
        EXPECT_EQ(var<std::uint32_t>(m_player, "mo_GrabTarget"), RefOf(m_enemy));
        EXPECT_EQ(var<std::int32_t>(m_player, "mb_GrabOutOfPlace"), 0);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 26);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2601);
        EXPECT_TRUE(HasZone(8));
        EXPECT_TRUE(HasZone(9));
    }
}

TEST_F(TalvanGrabEntryTest, ARefusalOrAHeightGapStillEntersTheApproachOutOfPlaceWithoutZones)
{
    // The enemy's answer to request 15 is set to 0, a refusal. The start still returns 1; the
    // out-of-place flag and the missing zones tell it from a granted one.
    g_answers[0x100000 + 15] = 0;
    EXPECT_EQ(Start(0, 0), 1);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_GrabOutOfPlace"), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2601);
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, 800) << "the start action plays all the same";
    EXPECT_FALSE(HasZone(8));
    EXPECT_FALSE(HasZone(9));

    // The refusal is withdrawn, so the height is the only cause left: 0.5 is more than the 0.4
    // that the height check accepts.
    g_answers.clear();
    MATH_Vector at{};
    AI_Obj_GetPosition(m_enemy, &at);
    AI_Obj_SetPosition(m_enemy, {at.x, at.y, at.z + 0.5f});
    EXPECT_EQ(Start(0, 0), 1);
    EXPECT_TRUE(IdsHeardBy(m_enemy).empty()) << "an enemy out of reach of the hands is not asked";
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_GrabOutOfPlace"), 1);
}

TEST_F(TalvanGrabEntryTest, AnInvalidSideStopsAfterTheSetUpAndAnInvalidQuarterOnlyReports)
{
    // Marks set beforehand, to tell what is kept from what is written: the sub-state and the angle
    // must survive, the abort flag must be cleared.
    Set(m_instance, Talvan::mi_SubState, 1101);
    setVar<std::int32_t>(m_player, "mb_GrabAbort", 1);
    setVar<float>(m_player, "mf_GrabQuarterAngle", 0.5f);
    m_diagnostics.clear();
    EXPECT_EQ(Start(5, 2), 0);
    std::vector<std::string> grab;
    for (const std::string& text : m_diagnostics)
    {
        if (text != "index outside its array") // the fixture's manager, asked for the fight remark
        {
            grab.push_back(text);
        }
    }
    // Both messages, in this order, show that a bad quarter does not stop the start, while the bad
    // side after it does. By then target, quarter and side are already stored as given.
    EXPECT_EQ(grab, (std::vector<std::string>{"Talvan : i_Quarter not valid for Grab",
                                              "mi_GrabStartSide has not a valid value "}));
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1101);
    EXPECT_EQ(var<std::uint32_t>(m_player, "mo_GrabTarget"), RefOf(m_enemy));
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_GrabStartSide"), 2);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_GrabQuarter"), 5);
    EXPECT_FLOAT_EQ(var<float>(m_player, "mf_GrabQuarterAngle"), 0.5f) << "kept for an invalid quarter";
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_GrabAbort"), 0);
    EXPECT_TRUE(IdsHeardBy(m_enemy).empty());
}

TEST_F(TalvanGrabEntryTest, ABlockedLineOrNoTargetStartsNothing)
{
    // Called directly, because Start would put the enemy back into mo_Target.
    Set(m_instance, Talvan::mo_Target, kNoObject);
    std::int32_t started = -1;
    Talvan::fn_Grab_Start(m_ref, &started, 0, 0);
    EXPECT_EQ(started, 0);

    UseTestWorld();
    // The box fills y from 0.4 to 0.6, across the line to the enemy 1 ahead.
    COL_Element* post = MakeBoxElement({-2.0f, 0.4f, -1.0f}, {2.0f, 0.6f, 3.0f}, 0);
    AddCollisionObject(WOR_CurrentWorld, {post}, Placement({0.0f, 0.0f, 0.0f}), 50.0f);
    Set(m_instance, Talvan::mi_SubState, 1101);
    EXPECT_EQ(Start(0, 0), 0);
    EXPECT_EQ(var<std::uint32_t>(m_player, "mo_GrabTarget"), RefOf(m_enemy)) << "the only change";
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1101);
    EXPECT_TRUE(IdsHeardBy(m_enemy).empty());
}

TEST_F(TalvanGrabEntryTest, TheHeightCheckComparesWithThePlayerOrWithTheGroundBelowHim)
{
    AI_Message result{};
    // The last argument chooses the measure: 1 for the player's own height, 0 for the ground below
    // him. The answer comes back in i1, where 1 means out of reach.
    Talvan::fn_Grab_CheckHeight(m_ref, &result, 1);
    EXPECT_EQ(result.i1, 1) << "nobody held";
    setVar<std::uint32_t>(m_player, "mo_GrabTarget", RefOf(m_enemy));
    MATH_Vector at{};
    AI_Obj_GetPosition(m_enemy, &at);
    // A gap of exactly 0.4 is still accepted and 0.41 is not; -0.5 shows that an enemy too low is
    // refused as well.
    for (const auto& [dz, flag] : {std::pair{0.4f, 0}, std::pair{0.41f, 1}, std::pair{-0.5f, 1}})
    {
        AI_Obj_SetPosition(m_enemy, {at.x, at.y, Position().z + dz});
        Talvan::fn_Grab_CheckHeight(m_ref, &result, 1);
        EXPECT_EQ(result.i1, flag) << dz;
    }
    Talvan::fn_Grab_CheckHeight(m_ref, &result, 0);
    EXPECT_EQ(result.i1, 1) << "no ground (nor ray object) below";
}

} // namespace talvan_grabentry_test
