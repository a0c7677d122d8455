// The fight moves: the sector a move falls in, the strikes, counters, heavy, special and second-weapon
// moves by sector and distance band with their result messages, the moves handed to later parts, and the
// request that the stick, the buttons and the opponent in the stick direction make.
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aivector.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/universe_model.h"
#include "scripts/objects/io_breakablecontainer_model.h"
#include "scripts/objects/io_manager.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_fightaim.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_timevars.h"
#include "tests/scripts/player/talvan_fightfixture.h"
#include "tests/support/restore_on_exit.h"
#include "tests/support/vector_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_fightmoves_test
{
constexpr std::int32_t kAgreeRequest = 0x10000001;

using talvan_fight::kCombo;
using talvan_fight::kMoveDone;
using talvan_fight::kNothing;
using talvan_fight::kSingle;
using talvan_fight::Of;
using talvan_fight::Result;

class TalvanFightMovesTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        // The actor manager's ray cache needs the clock past its first quarter second.
        RealFrame(1.0f);
    }
    // The action of the last attack started (without the no-blend bit), and its kind; 0 and -1 for none.
    std::int32_t Played() const { return Starts().empty() ? 0 : Recorded() & 0x3FFFFFFF; }
    std::int32_t Kind() const { return Starts().empty() ? -1 : static_cast<std::int32_t>(Starts().back().vec1.z); }
    Result Perform(OBJ_GameObject* target, std::int32_t move, float angle = 0.0f, std::int32_t noFallback = 0)
    {
        AI_Message out{};
        out.id = 99;
        Talvan::fn_PerformFightMove(m_ref, &out, target ? RefOf(target) : kNoObject, move, angle, noFallback);
        return Of(out);
    }
    void Fresh()
    {
        talvan_fight::g_heard.clear();
        Set(m_instance, Talvan::mo_Target, kNoObject);
        Set(m_instance, Talvan::mi_AttackAction, -2);
    }
    void HoldSecondWeapon()
    {
        Set(m_instance, Talvan::mb_HasSecondWeapon, 1);
        Set(m_instance, Talvan::mo_SecondWeapon, RefOf(Plain()));
    }
    void ShowMainWeapon()
    {
        Set(m_instance, Talvan::mb_HasMainWeapon, 1);
        Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
    }
    void Stick(float strength, float angle)
    {
        Set(m_instance, Talvan::mf_StickStrength, strength);
        Set(m_instance, Talvan::mf_StickAngle, angle);
    }
    Result Request(std::int32_t air = 0, std::int32_t vaultOnly = 0)
    {
        AI_Message out{};
        out.id = 99;
        Talvan::fn_GetFightMoveRequest(m_ref, &out, air, vaultOnly);
        return Of(out);
    }
};

TEST_F(TalvanFightMovesTest, TheMoveDirectionFallsInOneOfFourSectors)
{
    // Without a target the move goes along the sight turned by the stick angle: e is minus the angle.
    const struct
    {
        float angle;
        std::int32_t sector;
        float quarter;
    } cases[] = {
        {0.0f, 0, 0.0f},        {-0.785397f, 0, 0.0f}, {-0.785398f, 1, -1.570796f}, {0.785398f, 2, 1.570796f},
        {-2.3f, 1, -1.570796f}, {2.3f, 2, 1.570796f},  {-2.356194f, 3, 3.1415929f}, {2.356194f, 3, 3.1415929f},
        {3.1f, 3, 3.1415929f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        Fresh();
        EXPECT_EQ(Perform(nullptr, 9, c.angle), kMoveDone);
        EXPECT_EQ(Get(m_instance, Talvan::mi_AttackSector), c.sector);
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_GrabQuarterAngle), c.quarter);
        EXPECT_EQ(Played(), 729);
        EXPECT_EQ(Kind(), 33);
    }
    // A target of the player's own is not given up for a move without one.
    Fresh();
    Set(m_instance, Talvan::mo_Target, RefOf(Enemy(2.0f)));
    EXPECT_EQ(Perform(nullptr, 9), kNothing);
    EXPECT_TRUE(talvan_fight::g_heard.empty());
}

TEST_F(TalvanFightMovesTest, StrikesAndCountersTakeTheirActionBySectorAndBand)
{
    const struct Case
    {
        const char* what;
        std::int32_t move;
        bool agrees;
        float distance;
        float angle; // of the target from the sight, counter-clockwise
        std::int32_t action, kind, subState;
        Result result;
        std::int32_t band;
    } cases[] = {
        {"a close strike straight ahead starts a combo", 1, false, 1.0f, 0.0f, 768, 1, 1117, kCombo, 0},
        {"a strike at 3 m", 1, false, 3.0f, 0.0f, 769, 1, 1117, kCombo, 1},
        {"a strike at 5 m", 1, false, 5.0f, 0.0f, 676, 1, 1117, kCombo, 2},
        {"a close strike to the side is a single blow", 1, false, 1.0f, 1.5708f, 670, 0, 1116, kSingle, 0},
        {"a strike to the side at 3 m starts a combo", 1, false, 3.0f, 1.5708f, 673, 1, 1117, kCombo, 1},
        {"a close strike behind", 1, false, 1.0f, 3.1f, 672, 0, 1116, kSingle, 0},
        {"the second table for move 2", 2, false, 1.0f, -1.5708f, 699, 0, 1116, kSingle, 0},
        {"move 2 ahead", 2, false, 3.0f, 0.0f, 781, 5, 1117, kCombo, 1},
        {"an agreed counter at 3 m", 1, true, 3.0f, 0.0f, 771, 81, 1116, kSingle, 1},
        {"an agreed counter at 4.2 m lies in its far band", 1, true, 4.2f, 0.0f, 686, 81, 1116, kSingle, 2},
        {"an agreed counter to the side", 2, true, 1.0f, 1.5708f, 680, 81, 1116, kSingle, 0},
    };
    OBJ_GameObject* enemy = Enemy(1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh();
        talvan_fight::g_answers[kAgreeRequest] = c.agrees ? 1 : 0;
        Place(enemy, c.distance, c.angle);
        EXPECT_EQ(Perform(enemy, c.move), c.result);
        EXPECT_EQ(Played(), c.action);
        EXPECT_EQ(Kind(), c.kind);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.subState);
        EXPECT_EQ(Get(m_instance, Talvan::mi_AttackFlagD), c.band);
        EXPECT_EQ(Get(m_instance, Talvan::mo_Target), RefOf(enemy)) << "the opponent became the target";
        ASSERT_FALSE(IdsHeardBy(enemy).empty());
        EXPECT_EQ(IdsHeardBy(enemy).front(), kAgreeRequest) << "the target was asked first";
    }
    // A combo start places the chain after its first step: move 2's last one after the second button's.
    EXPECT_EQ(Get(m_instance, Talvan::mi_ComboNode), 5);

    Fresh();
    talvan_fight::g_answers[kAgreeRequest] = 0;
    EXPECT_EQ(Perform(enemy, 2, 0.0f, 1), kNothing) << "a refusal without the fallback";
    EXPECT_EQ(Played(), 0);
}

TEST_F(TalvanFightMovesTest, HeavySpecialAndSecondWeaponMovesByTheirKinds)
{
    OBJ_GameObject* enemy = Enemy(1.0f);
    const struct Case
    {
        const char* what;
        std::int32_t move;
        bool secondWeapon;
        float distance;
        std::int32_t action, kind, subState;
        Result result;
    } cases[] = {
        {"heavy", 9, false, 1.0f, 729, 33, 1114, kMoveDone},
        {"strong heavy", 10, false, 1.0f, 730, 34, 1114, kMoveDone},
        {"strong heavy with a second weapon", 10, true, 1.0f, 731, 35, 1114, kMoveDone},
        {"plain heavy", 11, false, 1.0f, 721, 0, 1114, kMoveDone},
        {"special", 4, false, 1.0f, 690, 83, 1117, kCombo},
        {"second special", 5, false, 1.0f, 694, 84, 1117, kCombo},
        {"close second-weapon move without a kind-2 weapon", 7, false, 1.0f, 712, 0, 1116, kMoveDone},
        {"second-weapon move at 3 m", 7, true, 3.0f, 716, 0, 1116, kMoveDone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh();
        Set(m_instance, Talvan::mb_HasSecondWeapon, 0);
        Set(m_instance, Talvan::mo_SecondWeapon, kNoObject);
        Set(m_instance, Talvan::mo_CloseThrowTarget, kNoObject);
        Set(m_instance, Talvan::mo_AttackTarget, kNoObject);
        if (c.secondWeapon)
        {
            HoldSecondWeapon();
        }
        Place(enemy, c.distance, 0.0f);
        EXPECT_EQ(Perform(enemy, c.move), c.result);
        EXPECT_EQ(Played(), c.action);
        EXPECT_EQ(Kind(), c.kind);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.subState);
    }
    // The close second-weapon moves of a kind-2 weapon keep their own actions; those of kind 1 take the others.
    for (const auto& [kind, action] : {std::pair{2, 708}, std::pair{1, 712}, std::pair{3, 708}})
    {
        SCOPED_TRACE(kind);
        Fresh();
        HoldSecondWeaponOfKind(kind);
        Place(enemy, 1.0f, 0.0f);
        EXPECT_EQ(Perform(enemy, 7), kMoveDone);
        EXPECT_EQ(Played(), action);
    }
    HoldSecondWeaponOfKind(0);
    // The close second-weapon move aims at the target; at 3 m it makes it the attack target. Neither makes
    // it the fight target.
    EXPECT_EQ(Get(m_instance, Talvan::mo_AttackTarget), RefOf(enemy));
    EXPECT_EQ(Get(m_instance, Talvan::mo_Target), kNoObject);
    Fresh();
    Place(enemy, 1.0f, 0.0f);
    Perform(enemy, 7);
    EXPECT_EQ(Get(m_instance, Talvan::mo_CloseThrowTarget), RefOf(enemy));
    // A second special move places the chain after the second button's first step.
    Fresh();
    Perform(enemy, 5);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ComboNode), 5);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ComboCountB), 1);
}

TEST_F(TalvanFightMovesTest, GrabVaultAndDashNeedATargetAndReportWhatStarted)
{
    OBJ_GameObject* enemy = Enemy(1.5f, 1.5708f); // sector 1: grab quarter 2, vault quadrant 3
    for (const std::int32_t move : {6, 3, 8})
    {
        SCOPED_TRACE(move);
        Fresh();
        EXPECT_EQ(Perform(nullptr, move), kNothing) << "no target";
    }
    // The grab starts from the sector's quarter with the side the enemy shows (its back here).
    Fresh();
    MATH_Vector away{};
    AI_Obj_GetPosition(enemy, &away);
    away = {away.x - Position().x, away.y - Position().y, 0.0f};
    AI_Obj_SetSightAndUp(enemy, away, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(Perform(enemy, 6), kMoveDone);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 26);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_GrabQuarter"), 2);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_GrabStartSide"), 1);
    EXPECT_EQ(IdsHeardBy(enemy), std::vector<std::int32_t>{0x100000 + 17});

    // The vault needs the target's agreement; refused, the player keeps his sight.
    Fresh();
    const MATH_Vector before = Sight();
    talvan_fight::g_answers[0x100033] = 0;
    EXPECT_EQ(Perform(enemy, 3), kNothing);
    ExpectVectorEq(Sight(), before);
    talvan_fight::g_answers.erase(0x100033);
    EXPECT_EQ(Perform(enemy, 3), kMoveDone);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_GrabQuarter"), 2) << "quadrant 3 is the third quarter";
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1601);
    // The sight is the way to him turned by the quarter's angle (-pi/2): he stands on the player's left.
    MATH_Vector toEnemy{};
    AI_Obj_GetPosition(enemy, &toEnemy);
    toEnemy = {toEnemy.x - Position().x, toEnemy.y - Position().y, 0.0f};
    MATH_Vector sight = Sight();
    sight.z = 0.0f;
    EXPECT_NEAR(AI_Vec_SignedAngle(&sight, &toEnemy, &MATH_ZAxis), 1.5707963f, 1e-3f);

    // The dash of the time power's move: on the ground, to a spot 1.5 from the enemy.
    Ground();
    Fresh();
    Set(m_instance, Talvan::mb_TimePowerOn, 1);
    EXPECT_EQ(Perform(enemy, 8), kMoveDone);
    EXPECT_EQ(Played(), 657) << "the combo from the time power's root";
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1113);
    EXPECT_EQ(Get(m_instance, Talvan::mi_AttackSector), 0);
    MATH_Vector at{};
    AI_Obj_GetPosition(enemy, &at);
    EXPECT_NEAR(std::hypot(at.x - Position().x, at.y - Position().y), 1.5f, 1e-3f) << "dashed round the enemy";
}

TEST_F(TalvanFightMovesTest, TheRequestNeedsTheStickAndPicksTheMoveByButtonAndOpponent)
{
    OBJ_GameObject* enemy = Enemy(2.0f);
    ShowMainWeapon();
    talvan_fight::g_answers[kAgreeRequest] = 0;

    // No stick: strength 0.25 and no quadrant entered; nothing whatever the buttons.
    Stick(0.25f, 0.0f);
    for (int button : {0, 1, 2, 3})
    {
        Press(button);
    }
    EXPECT_EQ(Request(), kNothing);
    EXPECT_TRUE(talvan_fight::g_heard.empty());

    const struct Case
    {
        const char* what;
        std::vector<int> buttons;
        std::int32_t air, vaultOnly;
        bool timePower;
        Result result;
        std::int32_t action;    // 0: none started
        bool dash;              // whether the player dashed round the opponent
        std::int32_t state = 0; // the state a grab or vault entered; 0 when none is checked
    } cases[] = {
        {"button 2 strikes the opponent ahead", {2}, 0, 0, false, kCombo, 768, false},
        {"button 2 in the air is the special move", {2}, 1, 0, false, kCombo, 690, false},
        {"button 3 in the air is the second special move", {3}, 1, 0, false, kCombo, 694, false},
        {"button 3 near an opponent grabs it", {3}, 0, 0, false, kMoveDone, 0, false, 26},
        {"button 0 vaults", {0}, 0, 0, false, kMoveDone, 0, false, 16},
        {"only the vault when asked for it", {2, 0}, 0, 1, false, kMoveDone, 0, false, 16},
        {"no vault in the air", {0}, 1, 1, false, kNothing, 0, false},
        {"nothing else in the air", {0}, 1, 0, false, kNothing, 0, false},
        {"the time power makes button 2 the dash", {2}, 0, 0, true, kMoveDone, 657, true},
        {"and button 3", {3}, 0, 0, true, kMoveDone, 657, true},
    };
    Ground();
    Stick(1.0f, 0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh();
        Set(m_instance, Talvan::mb_TimePowerOn, c.timePower ? 1 : 0);
        for (int button = 0; button < 4; ++button)
        {
            SetAt(m_instance, Talvan::maf_ButtonPressTime, button, 0.0f);
        }
        for (int button : c.buttons)
        {
            Press(button);
        }
        Set(m_instance, Talvan::mf_BlurIntensity, 0.0f);
        EXPECT_EQ(Request(c.air, c.vaultOnly), c.result);
        EXPECT_EQ(Played(), c.action);
        EXPECT_EQ(Get(m_instance, Talvan::mf_BlurIntensity) == 1.0f, c.dash) << "the dash leaves its blur";
        if (c.state != 0)
        {
            EXPECT_EQ(Get(m_instance, Talvan::mi_State), c.state);
        }
    }

    // The stick's quadrant entered within 0.3 s gives the direction even with the stick let go: an
    // opponent on the right is struck by its side's blow.
    Fresh();
    Set(m_instance, Talvan::mb_TimePowerOn, 0);
    Place(enemy, 1.0f, -1.5708f);
    Stick(0.0f, 0.0f);
    Set(m_instance, Talvan::mf_StickQuadrantAngle, 1.5708f);
    Set(m_instance, Talvan::mi_LastStickQuadrant, 2);
    Set(m_instance, Talvan::mf_StickQuadrantTime, TIM_Clock.realTimeSeconds);
    Press(2);
    EXPECT_EQ(Request(), kSingle);
    EXPECT_EQ(Played(), 671);
}

TEST_F(TalvanFightMovesTest, AnOpponentThatIsAlreadyTheTargetGivesNoRequest)
{
    OBJ_GameObject* target = Enemy(2.0f);
    ShowMainWeapon();
    talvan_fight::g_answers[kAgreeRequest] = 0;
    Stick(1.0f, 0.0f);
    Press(2);
    Set(m_instance, Talvan::mo_Target, RefOf(target));
    EXPECT_EQ(Request(), kNothing);
    EXPECT_EQ(Played(), 0);

    // Another opponent in the stick direction is struck and becomes the target.
    Place(target, 3.0f, 3.1f);
    OBJ_GameObject* other = Enemy(2.0f);
    EXPECT_EQ(Request(), kCombo);
    EXPECT_EQ(Get(m_instance, Talvan::mo_Target), RefOf(other));
}

// The move on the target from the jump's two steps: only in sub-states 1124 and 1126 and on a press of
// button 2 or 3 within 0.2 s; the preset target first, else the actor the stick points at; then the plain
// heavy move on it.
TEST_F(TalvanFightMovesTest, TheSpecialMoveOnTheTargetNeedsItsStepAndAPressAndTakesThePresetTargetFirst)
{
    OBJ_GameObject* ahead = Enemy(1.0f);
    OBJ_GameObject* preset = Enemy(1.5f, 3.1f);
    struct Case
    {
        const char* what;
        std::int32_t subState;
        int button; // -1 none
        bool presetSet;
        std::int32_t out;
        OBJ_GameObject* target;
        std::int32_t action; // the plain heavy move's, by the target's sector; 0 none
    };
    const Case cases[] = {
        {"another sub-state", 1114, 2, false, 0, nullptr, 0},
        {"no press", 1124, -1, false, 0, nullptr, 0},
        {"a press of another button", 1124, 1, false, 0, nullptr, 0},
        {"button 2 in step 1124: the actor ahead", 1124, 2, false, 1, ahead, 721},
        {"button 3 in step 1126: the preset target behind", 1126, 3, true, 1, preset, 722},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh();
        Stick(0.0f, 0.0f);
        for (int b = 0; b < 4; ++b)
        {
            SetAt(m_instance, Talvan::maf_ButtonPressTime, b, -100.0f);
        }
        if (c.button >= 0)
        {
            Press(c.button);
        }
        Set(m_instance, Talvan::mi_SubState, c.subState);
        Set(m_instance, Talvan::mo_PresetTarget, c.presetSet ? RefOf(preset) : kNoObject);
        std::int32_t out = -1;
        Talvan::fn_TrySpecialMoveOnTarget(m_ref, &out);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(Get(m_instance, Talvan::mo_Target), c.target ? RefOf(c.target) : kNoObject);
        EXPECT_EQ(Played(), c.action);
    }
}

// The fight moves with the interactive-object manager up, for the objects the player may carry.
class TalvanFightCarryTest : public TalvanFightMovesTest
{
protected:
    TalvanFightCarryTest()
    {
        m_otherModels.push_back(&IO_Manager::kModel);
        m_otherModels.push_back(&Universe::kModel);
        m_otherModels.push_back(&IO_BreakableContainer::kModel);
    }
    void SetUp() override
    {
        TalvanFightMovesTest::SetUp();
        ENG_UniverseInstance = AI_InstanceOfObject(QuietActor(Universe::kModel));
        OBJ_GameObject* manager = Actor(IO_Manager::kModel, false);
        MapObject(IO_Manager::kObjectKey, manager);
        AI_RaiseEvent(manager, kEventInit);
        AI_RaiseEvent(manager, kEventStart);
        m_io = RefOf(manager);
    }
    // A carriable object (a container with a weapon inside) at the distance and angle from the player's
    // sight, listed under its type.
    OBJ_GameObject* Carriable(float distance, float angle)
    {
        OBJ_GameObject* object = QuietActor(IO_BreakableContainer::kModel);
        setVar<std::int32_t>(object, "mi_ContentKind", 2);
        Place(object, distance, angle);
        AI_Obj_ChangeControlFlags(object, 0x40000, 0);
        IO_Manager::fn_AddTypedIO(m_io, 10, RefOf(object));
        return object;
    }
    Result Strike()
    {
        Fresh();
        for (int button = 0; button < 4; ++button)
        {
            SetAt(m_instance, Talvan::maf_ButtonPressTime, button, 0.0f);
        }
        Press(2);
        return Request();
    }

    RestoreOnExit<AI_Instance*> m_keepUniverse{ENG_UniverseInstance};
    ObjRef m_io = kNoObject;
};

// With no opponent in the stick's direction, the strike and counter take the carriable object ahead as
// their target: the blow goes to its side; one outside the cone is not taken.
TEST_F(TalvanFightCarryTest, WithoutAnOpponentTheStrikeTakesTheCarriableObjectAhead)
{
    ShowMainWeapon();
    talvan_fight::g_answers[kAgreeRequest] = 0;
    Stick(1.0f, 0.0f);
    const Result alone = Strike();
    const std::int32_t aloneSector = Get(m_instance, Talvan::mi_AttackSector);
    const std::int32_t aloneAction = Played();
    Carriable(2.0f, 3.0f);
    EXPECT_EQ(Strike(), alone);
    EXPECT_EQ(Get(m_instance, Talvan::mi_AttackSector), aloneSector) << "behind: not taken";
    EXPECT_EQ(Get(m_instance, Talvan::mo_Target), kNoObject);
    OBJ_GameObject* ahead = Carriable(2.0f, -0.95f); // on the right, inside the search cone of 60 degrees
    EXPECT_EQ(Strike(), kSingle);
    EXPECT_EQ(Get(m_instance, Talvan::mo_Target), RefOf(ahead)) << "the object ahead becomes the target";
    EXPECT_EQ(Get(m_instance, Talvan::mi_AttackSector), 2) << "the blow goes to its side";
    EXPECT_EQ(Played(), 671) << "the right side's blow";
    EXPECT_EQ(alone, kCombo) << "alone, the plain strike ahead";
    EXPECT_EQ(aloneAction, 768);
}

} // namespace talvan_fightmoves_test
