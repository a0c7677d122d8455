// The Horde's attack choice: the best attack of its table by distance band and weight, what forbids an
// attack, the turn given back, the band table, and the fight manager's questions through its rows.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_setup.h"

#include <gtest/gtest.h>

#include <vector>

namespace horde_attacks_test
{
using namespace horde_fixture;

// Starts the actor and runs one frame before each test, then lets a test replace the attack table
// that the start-up left. The choice is asked directly, through Best or the allow and strike
// questions, or through fn_Attack_Select, which also starts the action.
class HordeAttackTest : public HordeTest
{
protected:
    void SetUp() override
    {
        HordeTest::SetUp();
        Start();
        Frame();
    }
    struct Attack
    {
        std::int32_t action;
        float reach;
        std::int32_t weight;
    };
    // Writes all four slots and fills those beyond the list with zeros, so that no attack of the
    // start-up or of the row before takes part in the choice.
    void Table(const std::vector<Attack>& attacks)
    {
        for (std::int32_t i = 0; i < 4; ++i)
        {
            const Attack a = i < static_cast<std::int32_t>(attacks.size()) ? attacks[i] : Attack{};
            SetAt(Block(), H::mai_AttackAction, i, a.action);
            SetAt(Block(), H::maf_AttackRange, i, a.reach);
            SetAt(Block(), H::mai_AttackWeight, i, a.weight);
        }
    }
    std::int32_t Best(float distance)
    {
        std::int32_t out = 0;
        H::fni_Attack_GetBest(horde, &out, distance);
        return out;
    }
};

TEST_F(HordeAttackTest, TheBestAttackIsTheHeaviestInRangeOrElseTheLongestReach)
{
    struct Case
    {
        const char* what;
        std::vector<Attack> table;
        float distance;
        std::int32_t best;
    };
    // At distance 6 attack 79 drops out with its reach of 5, and weight 2 beats weight 1: 80. At
    // 30 nothing reaches, and 69 wins by its reach of 20 although it is the lightest. At exactly 7
    // the reach of 7 does not count as in range, yet the longest-reach rule does not step in
    // either: the answer is 79, the same as for an empty table.
    const Case cases[] = {
        {"the heaviest in range", {{69, 20.0f, 1}, {79, 5.0f, 3}, {80, 7.0f, 2}}, 4.0f, 79},
        {"only the longer ones reach", {{69, 20.0f, 1}, {79, 5.0f, 3}, {80, 7.0f, 2}}, 6.0f, 80},
        {"every attack out of range: the longest reach", {{69, 20.0f, 1}, {79, 5.0f, 3}, {80, 7.0f, 2}}, 30.0f, 69},
        {"an exact reach is not chosen and shuts later short ones out", {{80, 7.0f, 9}, {69, 5.0f, 1}}, 7.0f, 79},
        {"an empty table", {}, 3.0f, 79},
        {"equal weights keep the first", {{69, 20.0f, 2}, {80, 7.0f, 2}}, 3.0f, 69},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Table(c.table);
        EXPECT_EQ(Best(c.distance), c.best);
    }
}

TEST_F(HordeAttackTest, TheChargeRunAndTheFallbackAreForbiddenByTheirRules)
{
    // Attack 76 outweighs 79 and reaches 100, so by weight alone it would win at both distances
    // asked below. Any other answer comes from a rule that forbids it.
    Set(Block(), H::mb_Charger, 1);
    Table({{76, 100.0f, 3}, {79, 5.0f, 1}});
    // The fight manager starts its timers at random short times.
    Enemies_FightManager::fn_Timer_Set(RefOf(fightObject), 14, 0.0f);
    EXPECT_EQ(Best(20.0f), 76);
    EXPECT_EQ(Best(4.0f), 79) << "the charge run needs 9 or more";
    // With the timer at 5 the answer at distance 20 is 79, although its reach is 5: the fallback
    // needs no reach.
    Enemies_FightManager::fn_Timer_Set(RefOf(fightObject), 14, 5.0f);
    EXPECT_EQ(Best(20.0f), 79) << "the charge timer runs";
    Set(Block(), H::mb_Boost, 1);
    // Starts at yes, so the 0 has to come from the call.
    std::int32_t allowed = 1;
    H::fni_Attack_IsAllowed(horde, &allowed, 79, 4.0f);
    EXPECT_EQ(allowed, 0) << "a boosted charger";
}

// A charger whose own strike moment the manager does not confirm still has the plain test: in state 205,
// while the manager's stored attack announcement stands, that test does not apply and the answer is yes.
TEST_F(HordeAttackTest, AChargerWithoutItsStrikeMomentFallsBackOnThePlainTest)
{
    Set(Block(), H::mb_Charger, 1);
    Set(Block(), H::mb_Boost, 0);
    Set(Block(), H::mi_WallSide, 0);
    Set(Block(), H::mi_State, 205);
    Set(Block(), H::mo_Target, kNoObject);
    // The stored announcement, id 301 with an object, is what takes the plain test out of play; it
    // has to be in the manager's storage before the strike is asked for.
    AI_Message announced{};
    announced.id = 301;
    announced.object = RefOf(Plain());
    Combat_Manager::fn_CommunicationStorage_Set(manager, 0, announced);
    std::int32_t strike = 0;
    H::fni_Attack_WantStrike(horde, &strike, 23);
    EXPECT_EQ(strike, 1);
}

TEST_F(HordeAttackTest, AGrantedTurnOnAThirdWallHoldIsGivenBack)
{
    AI_Instance* b = Block();
    // The turn is granted first, so that the 0 read afterwards shows it was handed back and not
    // merely absent.
    Set(b, H::mb_AttackGranted, 1);
    Set(b, H::mi_Surface, 2);
    Set(b, H::mi_WallSide, 3);
    H::fn_Attack_Select(horde, 23, 4.0f);
    EXPECT_EQ(Get(b, H::mb_AttackGranted), 0);
    // On the ground the choice starts with a full transition.
    Set(b, H::mb_AttackGranted, 1);
    Set(b, H::mi_Surface, 1);
    Set(b, H::mi_WallSide, 0);
    // One attack with reach 7, asked for at distance 4, leaves the choice a single outcome: action
    // 80 in state 202, with the use counted in slot 0.
    Table({{80, 7.0f, 2}});
    H::fn_Attack_Select(horde, 23, 4.0f);
    EXPECT_EQ(AI_Act_GetAction(hordeObject), 80);
    EXPECT_EQ(Get(b, H::mi_State), 202);
    EXPECT_EQ(GetAt(b, H::mai_AttackUses, 0), 1);
    // Without the turn nothing is chosen.
    Set(b, H::mb_AttackGranted, 0);
    H::fn_Attack_Select(horde, 80, 4.0f);
    EXPECT_EQ(AI_Act_GetAction(hordeObject), 80);
}

TEST_F(HordeAttackTest, TheBandsBoundTheHorizontalDistance)
{
    OBJ_GameObject* other = Plain();
    struct Case
    {
        MATH_Vector at;
        // Band limits are codes that a table turns into distances, not distances themselves: with
        // the limits 1 and 21 an object 14 away is in and one 15.1 away is out.
        std::int32_t low;
        std::int32_t high;
        std::int32_t in;
    };
    // The actor stands at (4, 0.5).
    const Case cases[] = {{{4.0f, 14.5f, 9.0f}, 1, 21, 1},
                          {{4.0f, 15.6f, 0.0f}, 1, 21, 0},
                          {{4.0f, 13.0f, 0.0f}, 22, 80, 1},
                          {{4.0f, 0.5f, 0.0f}, 1, 22, 0},
                          {{4.0f, 4.0f, 0.0f}, 3, 21, 1}};
    // The distances are 14, 15.1, 12.5, 0 and 3.5 along y. The first row also stands 9 higher and
    // still counts as in, so height plays no part. In the last row the lower code 3 is unknown and
    // becomes 0, which lets 3.5 in.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.at.y);
        AI_Obj_SetPosition(other, c.at);
        std::int32_t in = -1;
        H::fni_Target_IsInBand(horde, &in, RefOf(other), c.low, c.high);
        EXPECT_EQ(in, c.in);
    }
    // Emptied so that the last diagnostic read below belongs to this call; the unknown code is
    // reported, but the question is still answered.
    m_diagnostics.clear();
    std::int32_t in = 0;
    H::fni_Target_IsInBand(horde, &in, RefOf(other), 3, 21);
    EXPECT_EQ(m_diagnostics.back(), "NOT Supported") << "an unknown code counts as 0";
}

TEST_F(HordeAttackTest, TheFightManagerAsksThroughTheHordeRows)
{
    AI_Instance* b = Block();
    // Starts at 1, so each refusal has to be written by the call.
    std::int32_t out = 1;
    fni_ActorInfo_CanPerformAttack(manager, &out, horde);
    EXPECT_EQ(out, 0) << "no target";
    fni_ActorInfo_CanAttack(manager, &out, horde);
    EXPECT_EQ(out, 0);
    // A target removes the first reason to refuse, which leaves the running action timer as the
    // cause of the next 0.
    Set(b, H::mo_Target, kMainActor);
    Set(b, H::mf_Action_Timer, 1.0f);
    fni_ActorInfo_CanPerformAttack(manager, &out, horde);
    EXPECT_EQ(out, 0) << "the action timer runs";
}

} // namespace horde_attacks_test
