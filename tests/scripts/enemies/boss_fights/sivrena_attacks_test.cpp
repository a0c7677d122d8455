// The boss model's attacks: the choice by range and priority, none available, the charge above half
// health in the first fight, the hurt an attack sends with a bad direction, and what the combat manager's
// queries learn of the boss through its dispatch.
#include "tests/scripts/enemies/boss_fights/sivrena_fixture.h"

#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/kit/messages.h"
#include "scripts/objects/io_manager.h"

#include <gtest/gtest.h>

namespace sivrena_attacks_test
{
using namespace sivrena_fixture;

// These tests cover an attack from the table to the blow. Attack_Setup fills parallel arrays of
// actions and priorities, Attack_Select picks from them by distance, Attack_Start turns a granted
// request into an action, and the hurt and throw functions work out where the victim is sent.
// Tests that need a certain choice overwrite the arrays after the set-up, since the set-up
// promises a priority from 1 to 3 and no exact value.
class SivrenaAttacksTest : public SivrenaTest
{
protected:
    // The set-up comes after the kind and fight are in the instance, because those two decide
    // which attacks go into the table.
    OBJ_GameObject* ArmedBoss(std::int32_t kind = S::kKindSivrena, std::int32_t fight = 0)
    {
        OBJ_GameObject* boss = OnlineBoss(kind, fight);
        S::fn_Attack_Setup(RefOf(boss));
        return boss;
    }
    static std::int32_t Selected(OBJ_GameObject* boss, float x)
    {
        // The start value 0 is what an empty table entry holds, so it differs from a real attack
        // and from the -1 that reports none.
        std::int32_t action = 0;
        S::fni_Attack_Select(RefOf(boss), &action, x);
        return action;
    }
};

TEST_F(SivrenaAttacksTest, TheTableIsFilledByBossAndFight)
{
    // The fight can lengthen a boss's list: Sivrena has three attacks in fight 0 and gains 57 in
    // fight 1, while Torveli has four in fight 2 and gains 38 in fight 1.
    const struct
    {
        std::int32_t kind;
        std::int32_t fight;
        std::vector<std::int32_t> actions;
    } rows[] = {{S::kKindSivrena, 0, {62, 63, 56}},
                {S::kKindSivrena, 1, {62, 63, 56, 57}},
                {S::kKindTorveli, 2, {62, 63, 58, 65}},
                {S::kKindTorveli, 1, {62, 63, 58, 65, 38}}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.kind << " fight " << row.fight);
        AI_Instance* b = AI_InstanceOfObject(ArmedBoss(row.kind, row.fight));
        EXPECT_EQ(Get(b, S::mi_Attack_Count), static_cast<std::int32_t>(row.actions.size()));
        // The loop goes over all six slots, past the count, because unused ones must hold 0 for
        // both action and priority.
        for (std::int32_t i = 0; i < 6; ++i)
        {
            const bool used = i < static_cast<std::int32_t>(row.actions.size());
            EXPECT_EQ(GetAt(b, S::mai_Attack_Action, i), used ? row.actions[i] : 0);
            const std::int32_t priority = GetAt(b, S::mai_Attack_Priority, i);
            EXPECT_TRUE(used ? priority >= 1 && priority <= 3 : priority == 0) << priority;
        }
    }
}

TEST_F(SivrenaAttacksTest, TheChoiceTakesTheBestInRangeOrTheLastAvailableWhenNoneIs)
{
    OBJ_GameObject* boss = ArmedBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    // Fixed priorities make the choice predictable: 62 gets 1, 63 gets 3 and 56 gets 5. At 7 the
    // action 56 is out of reach, so 63 wins with 3 against 1; at 5 it is in reach and wins with 5.
    // At 100 nothing reaches, and the answer is the last filled entry, again 56.
    SetAt(b, S::mai_Attack_Priority, 0, 1);
    SetAt(b, S::mai_Attack_Priority, 1, 3);
    SetAt(b, S::mai_Attack_Priority, 2, 5);
    EXPECT_EQ(Selected(boss, 7.0f), 63) << "56 reaches 6 only";
    EXPECT_EQ(Selected(boss, 5.0f), 56);
    EXPECT_EQ(Selected(boss, 100.0f), 56) << "every entry out of range";
    // Zeroing the actions empties the entries while the count and the priorities stay, so the
    // selection has to skip an entry by its action being 0.
    for (std::int32_t i = 0; i < 6; ++i)
    {
        SetAt(b, S::mai_Attack_Action, i, 0);
    }
    // The check below compares the whole list, so messages from earlier steps have to go first.
    m_diagnostics.clear();
    EXPECT_EQ(Selected(boss, 5.0f), -1);
    EXPECT_EQ(m_diagnostics,
              std::vector<std::string>{"AI Error: The Actor did not find a valid attack. This should NOT happen"});
}

TEST_F(SivrenaAttacksTest, SivrenaChargesInHerFirstFightOnlyAboveHalfHealth)
{
    // The maximum is 100, so 51 is just above half and 50 is exactly half, which no longer
    // charges.
    for (const auto& [hp, charges] : {std::pair{51, true}, std::pair{50, false}})
    {
        SCOPED_TRACE(hp);
        OBJ_GameObject* boss = ArmedBoss();
        AI_Instance* b = AI_InstanceOfObject(boss);
        Set(b, S::mo_Target, kMainActor);
        Set(b, S::mi_Attack_Requested, 1);
        Set(b, S::mf_Hold_Timer, 0.0f);
        // Sight and target direction are equal, so the target is straight ahead of the boss.
        Set(b, S::mv_Nav_Sight, MATH_Vector{-1.0f, 0.0f, 0.0f});
        Set(b, S::mv_Target_Dir, MATH_Vector{-1.0f, 0.0f, 0.0f});
        S::fn_HP_Set(RefOf(boss), hp);
        S::fn_Attack_Start(RefOf(boss), 3.0f);
        const std::int32_t action = AI_Act_GetAction(boss);
        if (charges)
        {
            EXPECT_EQ(action, 50);
        }
        else
        {
            // The priorities come from the set-up here, so any of the three attacks in Sivrena's
            // table for fight 0 is accepted.
            EXPECT_TRUE(action == 62 || action == 63 || action == 56) << action;
        }
    }
}

TEST_F(SivrenaAttacksTest, AnAttackOfDirectionZeroOrSevenIsSentWithDirectionFive)
{
    OBJ_GameObject* boss = ArmedBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    OBJ_GameObject* victim = Receiver();
    for (const auto& [direction, sent] : {std::pair{0, 5}, std::pair{7, 5}, std::pair{2, 2}})
    {
        SCOPED_TRACE(direction);
        // The direction sits in mi_Item_Bits from bit 3 up: 2 is stored as 16 and 7 as 56.
        Set(b, S::mi_Item_Bits, direction << 3);
        S::fn_Attack_SendHurt(RefOf(boss), RefOf(victim));
        ASSERT_GT(AI_Msg_GetCount(victim), 0);
        const AI_Message hurt = scripts::TakeNewest(victim);
        EXPECT_EQ(hurt.id, 1);
        // In the message the direction has moved to the three bits from bit 11. A stored 7 must
        // therefore arrive as 5 << 11, that is 10240, while 2 passes unchanged as 4096.
        EXPECT_EQ((hurt.i1 >> 11) & 7, sent);
    }
}

TEST_F(SivrenaAttacksTest, TheThrowSendsItsVictimTowardTheNearestThrowTargetAheadOfTheBoss)
{
    // The boss at (6, 0) faces the origin; the victim stands at (3, 0).
    const MATH_Vector sight{-1.0f, 0.0f, 0.0f};
    // The boss looks along -x from x 6, so points with a smaller x are ahead. This one is 5 from
    // the boss and about 3.16 from the victim, the other one ahead is 10 and 7 away, so it is the
    // nearer by either measure. The one behind is just 3 from the boss and has to be ruled out by
    // its side.
    const MATH_Vector ahead{2.0f, 3.0f, 0.0f};
    const MATH_Vector fartherAhead{-4.0f, 0.0f, 0.0f};
    const MATH_Vector behind{9.0f, 0.0f, 0.0f};
    const float n = std::sqrt(10.0f);
    // The direction runs from the victim, not from the boss: (2, 3) minus (3, 0) is (-1, 3),
    // divided by its length, the root of 10.
    const MATH_Vector towardAhead{-1.0f / n, 3.0f / n, 0.0f};
    // Markers count for action 57 with objects of type 15. The rows after the first break one
    // condition at a time, and the direction then falls back to the boss's sight.
    const struct
    {
        const char* what;
        std::int32_t action;
        std::int32_t type;
        std::vector<MATH_Vector> markers;
        MATH_Vector direction;
    } rows[] = {{"the nearer of two ahead", 57, 15, {fartherAhead, behind, ahead}, towardAhead},
                {"only one behind", 57, 15, {behind}, sight},
                {"none", 57, 15, {}, sight},
                {"an object of another kind", 57, 16, {ahead}, sight},
                {"another attack", 56, 15, {ahead}, sight}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        OBJ_GameObject* boss = ArmedBoss(S::kKindSivrena, 1);
        AI_Instance* b = AI_InstanceOfObject(boss);
        Set(b, S::mv_Nav_Position, MATH_Vector{6.0f, 0.0f, 0.0f});
        Set(b, S::mv_Nav_Sight, sight);
        Playing(boss, row.action, false);
        std::vector<OBJ_GameObject*> markers;
        for (const MATH_Vector& at : row.markers)
        {
            markers.push_back(Plain());
            AI_Obj_SetPosition(markers.back(), at);
            IO_Manager::fn_AddTypedIO(RefOf(relay), row.type, RefOf(markers.back()));
        }
        OBJ_GameObject* victim = Plain();
        AI_Obj_SetPosition(victim, {3.0f, 0.0f, 0.0f});
        MATH_Vector direction{};
        S::fnv_Attack_Direction(RefOf(boss), &direction, RefOf(victim));
        EXPECT_NEAR(direction.x, row.direction.x, 1e-5f);
        EXPECT_NEAR(direction.y, row.direction.y, 1e-5f);
        EXPECT_NEAR(direction.z, row.direction.z, 1e-5f);
        // The relay serves all rows, so a marker left registered would still be found by the next
        // one: the one at (2, 3) from the first row would spoil the row that has only a marker
        // behind.
        for (OBJ_GameObject* marker : markers)
        {
            IO_Manager::fn_RemoveTypedIO(RefOf(relay), row.type, RefOf(marker));
        }
    }
}

TEST_F(SivrenaAttacksTest, TheCombatManagerLearnsTheBossKindAndHealthAndGrantsItsTurn)
{
    OBJ_GameObject* boss = ArmedBoss(S::kKindTorveli, 0);
    const ObjRef me = RefOf(boss);
    std::int32_t value = 0;
    Combat_Manager::fni_GetActorType(manager, &value, me);
    EXPECT_EQ(value, S::kKindTorveli);
    Combat_Manager::fni_GetActorHP(manager, &value, me);
    EXPECT_EQ(value, 100);
    Combat_Manager::fni_GetActorMaxHP(manager, &value, me);
    EXPECT_EQ(value, 100);
    // The grant sets the same variable that the charge test writes by hand before it calls
    // Attack_Start.
    Combat_Manager::fn_ActorInfo_ToggleAttack(manager, me, 1);
    EXPECT_EQ(Get(AI_InstanceOfObject(boss), S::mi_Attack_Requested), 1);
}

} // namespace sivrena_attacks_test
