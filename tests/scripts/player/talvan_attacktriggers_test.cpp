// The triggered attacks: the kind the buttons ask for (2 over 3 over 0), the attack clock that keeps a
// second one from starting, the forced blow during actions 120 and 121, the search cone and its filters,
// the wall attack on a button, the landing test, the starts by kind with their announcements, and the
// target near the player all round.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_targets.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_attacktriggers_test
{
constexpr std::int32_t kFindQuery = 0x1000000;

class TalvanAttackTriggersTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        RealFrame(1.0f);
    }
    void TearDown() override
    {
        if (WOR_CurrentWorld)
        {
            WOR_CurrentWorld->reportCount = 0;
        }
        TalvanFightTest::TearDown();
    }
    void ClearPresses()
    {
        for (int button = 0; button < 6; ++button)
        {
            SetAt(m_instance, Talvan::maf_ButtonPressTime, button, 0.0f);
        }
    }
    // The attack clock run out and the target forgotten, as between two attacks.
    void Between()
    {
        // The procedures under test, not the attack behaviour they switch to: its steps would turn the
        // player and start the attack during the frame.
        m_instance->tracks[2] = {};
        RealFrame(1.0f);
        ClearPresses();
        Set(m_instance, Talvan::mo_Target, kNoObject);
        Set(m_instance, Talvan::mi_State, 0);
        Set(m_instance, Talvan::mi_SubState, 0);
        Set(m_instance, Talvan::mi_GrabAttackKind, 0);
        talvan_fight::g_heard.clear();
    }
    std::int32_t TryAir()
    {
        std::int32_t out = -1;
        Talvan::fn_TryAirAttack(m_ref, &out, Sight());
        return out;
    }
    // A wall report on the player of the surface's material id (-1: no material).
    void WallReport(std::int32_t material)
    {
        m_material = {};
        m_material.id = static_cast<std::uint16_t>(material);
        COL_Report& r = WOR_CurrentWorld->reports[WOR_CurrentWorld->reportCount++];
        r = {};
        r.object = m_player;
        r.normal = {0.0f, -1.0f, 0.0f};
        r.flags = COL_RF_WALL;
        r.material = material >= 0 ? &m_material : nullptr;
    }
    std::vector<std::int32_t> InteractionsHeardBy(OBJ_GameObject* receiver) const
    {
        std::vector<std::int32_t> numbers;
        for (std::int32_t id : IdsHeardBy(receiver))
        {
            if ((id & 0xFFF00000) == 0x00100000)
            {
                numbers.push_back(id & 0xFFFFF);
            }
        }
        return numbers;
    }
    COL_SurfaceMaterial m_material{};
};

TEST_F(TalvanAttackTriggersTest, TheAirAttackTakesButton2Over3Over0AndWaitsForItsClock)
{
    Enemy(3.0f);
    const struct Case
    {
        const char* what;
        std::vector<int> buttons;
        std::int32_t started;
        std::int32_t kind;
    } cases[] = {
        {"2 over 3", {3, 2}, 1, 2}, {"3 over 0", {0, 3}, 1, 3}, {"0 alone", {0}, 1, 1},
        {"no button", {}, 0, 0},    {"an old press", {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Between();
        for (int button : c.buttons)
        {
            Press(button);
        }
        if (std::string(c.what) == "an old press")
        {
            Press(2);
            RealFrame(0.6f);
        }
        EXPECT_EQ(TryAir(), c.started);
        EXPECT_EQ(Get(m_instance, Talvan::mi_GrabAttackKind), c.kind);
        if (c.started)
        {
            EXPECT_EQ(Get(m_instance, Talvan::mi_State), 22);
            EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2208);
            float left = 0.0f;
            Talvan::fn_GetTimerLeft(m_ref, &left, 5);
            EXPECT_FLOAT_EQ(left, 0.8f);
            // Within the clock no second attack starts, whatever is pressed.
            Press(2);
            Set(m_instance, Talvan::mi_State, 0);
            EXPECT_EQ(TryAir(), 0);
            EXPECT_EQ(Get(m_instance, Talvan::mi_State), 0);
        }
    }
    // The search cone is put back after the search.
    const AI_Instance* actors = AI_InstanceOfObject(m_actors);
    EXPECT_FLOAT_EQ(Get(actors, Actor_Manager::mf_Query_MaxAngleUp), 0.523599f);
    EXPECT_FLOAT_EQ(Get(actors, Actor_Manager::mf_Query_MaxAngleDown), 0.523599f);
}

TEST_F(TalvanAttackTriggersTest, TheSearchFiltersByKindAndButton3ForcesTheBlowDuringActions120And121)
{
    OBJ_GameObject* enemy = Enemy(3.0f);
    // An enemy that refuses the filter of kinds 2 and 3 is found only for kind 1.
    talvan_fight::g_answers[kFindQuery + 256] = 0;
    for (const auto& [kind, found] : {std::pair{1, true}, std::pair{2, false}, std::pair{3, false}})
    {
        ObjRef out = 1;
        Talvan::fn_PickAttackTarget(m_ref, &out, kind, Sight());
        EXPECT_EQ(out, found ? RefOf(enemy) : kNoObject) << kind;
    }
    ObjRef out = 1;
    Talvan::fn_PickAttackTarget(m_ref, &out, 0, Sight());
    EXPECT_EQ(out, kNoObject) << "kind 0 searches nothing";

    for (const auto& [action, started] : {std::pair{120, 1}, std::pair{121, 1}, std::pair{122, 0}})
    {
        SCOPED_TRACE(action);
        Between();
        Set(m_instance, Talvan::mi_CurrentAction, action);
        Press(3);
        EXPECT_EQ(TryAir(), started);
        EXPECT_EQ(Get(m_instance, Talvan::mi_GrabAttackKind), started ? 3 : 0);
    }
}

TEST_F(TalvanAttackTriggersTest, TheWallAttackOnAButtonNeedsAWallNotOfMaterial54)
{
    // The scene's frames leave no current world: the reports go to the test's own.
    UseTestWorld();
    ASSERT_NE(WOR_CurrentWorld->reports, nullptr);
    const struct Case
    {
        const char* what;
        std::int32_t material; // -2: no wall report
        bool guard;
        std::vector<int> buttons;
        std::int32_t kind; // asked of the wall attack, 0 none
    } cases[] = {
        {"no wall", -2, false, {0}, 0},
        {"material 54", 54, false, {0}, 0},
        {"button 0 without the guard", 7, false, {0}, 1},
        {"a wall without a material", -1, false, {0}, 1},
        {"button 2 in the guard", 7, true, {2, 0}, 2},
        {"button 3 in the guard", 7, true, {3}, 3},
        {"button 0 is no attack in the guard", 7, true, {0}, 0},
        {"button 2 is none without the guard", 7, false, {2}, 0},
    };
    // The wall the attack jumps at, 1.2 ahead of the player facing +y.
    AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
    AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    AddCollisionObject(WOR_CurrentWorld, {MakeBoxElement({-2.0f, 1.2f, -1.0f}, {2.0f, 2.2f, 3.0f})},
                       Placement({0.0f, 0.0f, 0.0f}), 50.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Between();
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        WOR_CurrentWorld->reportCount = 0;
        if (c.material != -2)
        {
            WallReport(c.material);
        }
        Set(m_instance, Talvan::mi_MainWeaponHandPos, c.guard ? 2 : 0);
        for (int button : c.buttons)
        {
            Press(button);
        }
        std::int32_t out = -1;
        Talvan::fn_TryWallAttackOnButton(m_ref, &out);
        EXPECT_EQ(out, c.kind != 0 ? 1 : 0);
        // The button's attack looks behind the player (the wall at +y) and attacks off it with the kind.
        EXPECT_EQ(Get(m_instance, Talvan::mi_GrabAttackKind), c.kind);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.kind != 0 ? 2201 : 0);
    }
    // The script's form keeps the angle it is given: ahead, and an option of 1 refuses a plain wall.
    Between();
    AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    std::int32_t out = -1;
    Talvan::fn_TryWallAttackFromScript(m_ref, &out, 2, 0.0f, 1);
    EXPECT_EQ(out, 0);
    Talvan::fn_TryWallAttackFromScript(m_ref, &out, 2, 0.0f, 0);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_GrabAttackKind), 2);
}

TEST_F(TalvanAttackTriggersTest, AnEnemyWithinFourAllRoundThePlayerIsATargetNear)
{
    const struct Case
    {
        const char* what;
        float distance;
        float angle;
        std::int32_t near;
    } cases[] = {
        {"ahead", 3.9f, 0.0f, 1},
        {"behind", 3.9f, 3.141593f, 1},
        {"aside", 3.9f, -1.5f, 1},
        {"too far", 4.1f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* enemy = Enemy(c.distance, c.angle);
        std::int32_t near = -1;
        Talvan::fn_PickTargetAhead(m_ref, &near);
        EXPECT_EQ(near, c.near);
        Actor_Manager::fn_RemoveActor(RefOf(m_actors), 1, RefOf(enemy));
    }
}

TEST_F(TalvanAttackTriggersTest, OnlyTheLeapAsksForGroundAhead)
{
    // The scene has no ground: the leap is unsafe, the other kinds are safe all the same.
    for (const auto& [kind, safe] : {std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 1}, std::pair{0, 1}})
    {
        std::int32_t out = -1;
        Talvan::fn_IsAttackLandingSafe(m_ref, &out, kind, Sight(), 0.45f);
        EXPECT_EQ(out, safe) << kind;
    }
    Talvan::fn_EnterAttackState(m_ref, 2, 2201, 640);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 22);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2201);
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0x7FFFFFFF, 640);
    Talvan::fn_EnterAttackState2203(m_ref, 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2203);
    EXPECT_EQ(Get(m_instance, Talvan::mi_GrabAttackKind), 1);
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0x7FFFFFFF, 640) << "no action given";
}

TEST_F(TalvanAttackTriggersTest, EachKindStartsItsOwnBlowAndTheTargetHearsOfIt)
{
    OBJ_GameObject* enemy = Enemy(3.0f, 0.3f);
    const struct Case
    {
        const char* what;
        std::int32_t kind, action;
        bool refuses;
        std::int32_t played, attackKind, subState;
        std::vector<std::int32_t> heard;
    } cases[] = {
        {"the lunge takes 627 by default", 2, -2, false, 627, 65, 2204, {4}},
        {"the lunge takes the given action", 2, 640, false, 640, 65, 2204, {4}},
        {"the wide blow is always 630", 3, 640, false, 630, 66, 2206, {4}},
        {"a refused lunge goes on without the target", 2, -2, true, 627, 65, 2204, {4}},
        {"the leap is announced as an attack and as a leap", 1, -2, false, 0, -1, 2203, {4, 5, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Between();
        talvan_fight::g_answers[0x00100004] = c.refuses ? 0 : 1;
        Talvan::fn_StartAttackByKind(m_ref, c.kind, 0.0f, 0, c.action, 0);
        EXPECT_EQ(InteractionsHeardBy(enemy), c.heard);
        EXPECT_EQ(Get(m_instance, Talvan::mo_Target), c.refuses ? kNoObject : RefOf(enemy));
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.subState);
        if (c.played != 0)
        {
            EXPECT_EQ(Recorded(), c.played);
            EXPECT_EQ(Starts().back().vec1.z, static_cast<float>(c.attackKind));
        }
        else
        {
            EXPECT_TRUE(Starts().empty()) << "the leap is no announced attack";
            EXPECT_EQ(AI_Act_GetAction(m_player) & 0x7FFFFFFF, 625);
            EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_LeapClimbHeight), 0.2f) << "level with the player";
        }
        // The player faces the enemy he attacks.
        if (!c.refuses)
        {
            const MATH_Vector s = Sight();
            MATH_Vector at{};
            AI_Obj_GetPosition(enemy, &at);
            const MATH_Vector p = Position();
            const float toward = (s.x * (at.x - p.x) + s.y * (at.y - p.y)) / std::hypot(at.x - p.x, at.y - p.y);
            EXPECT_GT(toward, 0.999f);
        }
        AI_Obj_SetSightAndUp(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        Place(enemy, 3.0f, 0.3f);
    }
}

TEST_F(TalvanAttackTriggersTest, TheLeapsBlendGrowsWithTheDistanceToTheTarget)
{
    // The player's animation with eight layers: the leap weighs its second one.
    m_player->identityFlags |= OBJ_ID_EIGHT_LAYERS;
    m_kit->EndAction();
    m_kit->Play({{0, 0}}, 0);
    const ANI_Player* animation = ANI_Get(m_player)->players[0];
    ASSERT_NE(animation->controller.layers, nullptr);
    OBJ_GameObject* enemy = Enemy(1.0f);
    for (const auto& [distance, blend] : {std::pair{10.0f, 1.0f}, std::pair{4.0f, 1.0f - 1.17f / 3.4f},
                                          std::pair{3.0f, 1.23f / 3.4f}, std::pair{1.0f, 0.0f}})
    {
        SCOPED_TRACE(distance);
        Between();
        Place(enemy, distance, 0.0f);
        Set(m_instance, Talvan::mo_Target, RefOf(enemy));
        Talvan::fn_StartLeapAttack(m_ref, Sight());
        EXPECT_NEAR(animation->controller.layers[1].weight, blend, 1e-5f);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2203);
        // The leap by kind finds the target within its reach itself.
        if (distance < 6.0f)
        {
            Between();
            Talvan::fn_StartAttackByKind(m_ref, 1, 0.0f, 0, -2, 0);
            ASSERT_EQ(Get(m_instance, Talvan::mo_Target), RefOf(enemy));
            EXPECT_NEAR(animation->controller.layers[1].weight, blend, 1e-5f);
        }
    }
}

TEST_F(TalvanAttackTriggersTest, WithoutATargetTheLeapOverADropBecomesAFallAndOtherKindsFall)
{
    for (const std::int32_t kind : {1, 4})
    {
        SCOPED_TRACE(kind);
        Between();
        Talvan::fn_StartAttackByKind(m_ref, kind, 0.0f, 0, -2, 0);
        ASSERT_EQ(Get(m_instance, Talvan::mi_State), 4) << "the fall";
        EXPECT_EQ(AI_Act_GetAction(m_player) & 0x7FFFFFFF, 624);
        EXPECT_NE(Get(m_instance, Talvan::mi_SubState), 2203);
    }
    Between();
    Talvan::fn_StartLeapAttack(m_ref, Sight());
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 4) << "the fall";
    EXPECT_NE(Get(m_instance, Talvan::mi_SubState), 2203);
}

TEST_F(TalvanAttackTriggersTest, TheOrientedLeapAtATargetTurnsOntoItWithoutLeaping)
{
    OBJ_GameObject* enemy = Enemy(3.0f);
    Talvan::fn_StartAttackByKindOriented(m_ref, 1, 0.0f, 1, -2, 0);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2207);
    EXPECT_EQ(Get(m_instance, Talvan::mo_Target), RefOf(enemy));
    EXPECT_EQ(InteractionsHeardBy(enemy), (std::vector<std::int32_t>{4, 5}));
    EXPECT_NE(Get(m_instance, Talvan::mi_State), 4) << "no fall";
    EXPECT_NE(AI_Act_GetAction(m_player) & 0x7FFFFFFF, 625) << "the leap action waits for the orient step";

    // Without a target it is the plain leap, which over the drop of this scene becomes the fall.
    Between();
    Place(enemy, 30.0f, 0.0f);
    Talvan::fn_StartAttackByKindOriented(m_ref, 1, 0.0f, 1, -2, 0);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 4) << "the fall";
}

} // namespace talvan_attacktriggers_test
