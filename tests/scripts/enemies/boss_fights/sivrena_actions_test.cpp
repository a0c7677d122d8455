// The boss model's action hooks: the state and behaviour of every action entered, the kept state, the
// duel that kills by boss and fight, the arena's scripted object, the wave count and the tornado list.
#include "tests/scripts/enemies/boss_fights/sivrena_fixture.h"

#include "engine/ai/airesolve.h"
#include "platform/addr32.h"
#include "scripts/enemies/boss_fights/sivrena_hooks.h"
#include "scripts/enemies/coordination/enemies.h"

#include <gtest/gtest.h>

namespace sivrena_actions_test
{
using namespace sivrena_fixture;

// Calls the boss model's enter and leave hooks directly and checks what they write into the boss's
// block and which behaviour they put on track 2. HookedBoss must come first, as it fills the
// behaviour variables that the expected switches are compared with. Tests then set the target,
// flags or health a hook depends on before calling Enter or Leave. Both default to keeping the new
// state and switching the behaviour; passing 0 for either turns that part off. The table tests
// build a new boss for each row, so nothing carries over between rows.
class SivrenaActionsTest : public SivrenaTest
{
protected:
    // A boss online whose behaviour variables hold the model's registered behaviours.
    OBJ_GameObject* HookedBoss(std::int32_t kind = S::kKindSivrena, std::int32_t fight = 0)
    {
        OBJ_GameObject* boss = OnlineBoss(kind, fight);
        AI_Instance* b = AI_InstanceOfObject(boss);
        // The expected behaviours in the tests come from the same AI_ResolveKey lookup, so a
        // switch can be checked by comparing addresses.
        Set(b, S::mfn_Bhv_Idle, AI_ResolveKey(type::Function, S::kIdleKey));
        Set(b, S::mfn_Bhv_Fight, AI_ResolveKey(type::Function, S::kFightKey));
        Set(b, S::mfn_Bhv_Special, AI_ResolveKey(type::Function, S::kSpecialKey));
        return boss;
    }
    static void Enter(OBJ_GameObject* boss, std::int32_t action, std::int32_t keep = 1, std::int32_t change = 1)
    {
        S::fn_Action_OnEnter(RefOf(boss), action, keep, change);
    }
    static void Leave(OBJ_GameObject* boss, std::int32_t action, std::int32_t keep = 1, std::int32_t change = 1)
    {
        S::fn_Action_OnLeave(RefOf(boss), action, keep, change);
    }
    // The behaviour track 2 runs.
    static std::uint32_t Switched(OBJ_GameObject* boss)
    {
        return ADDR32_FromPtr(AI_InstanceOfObject(boss)->tracks[2].function);
    }
};

TEST_F(SivrenaActionsTest, EachActionEnteredGivesItsStateAndBehaviour)
{
    // Action 5 appears twice to show the target's part: with one it gives state 53 and the fight
    // behaviour, without one 51 and the idle behaviour. Different actions may share a state, as 77
    // and 70 do with 501.
    const struct
    {
        std::int32_t action;
        bool target;
        std::int32_t state;
        std::uint32_t behaviour;
    } rows[] = {
        {1, false, 0, S::kIdleKey},      {5, true, 53, S::kFightKey},       {5, false, 51, S::kIdleKey},
        {17, true, 53, S::kFightKey},    {6, false, 62, S::kIdleKey},       {10, false, 61, S::kIdleKey},
        {24, true, 151, S::kFightKey},   {35, true, 152, S::kFightKey},     {30, true, 160, S::kFightKey},
        {127, true, 162, S::kFightKey},  {40, true, 202, S::kFightKey},     {51, true, 203, S::kFightKey},
        {90, true, 450, S::kSpecialKey}, {119, true, 351, S::kFightKey},    {69, true, 503, S::kSpecialKey},
        {75, true, 502, S::kSpecialKey}, {77, true, 501, S::kSpecialKey},   {70, true, 501, S::kSpecialKey},
        {85, true, 460, S::kFightKey},   {113, true, 1020, S::kSpecialKey}, {114, true, 1200, S::kSpecialKey},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.action);
        OBJ_GameObject* boss = HookedBoss();
        AI_Instance* b = AI_InstanceOfObject(boss);
        Set(b, S::mo_Target, row.target ? kMainActor : kNoObject);
        // The action change makes the action current before its hook runs.
        Playing(boss, row.action, false);
        Enter(boss, row.action);
        EXPECT_EQ(Get(b, S::mi_State), row.state);
        EXPECT_EQ(Switched(boss), AI_ResolveKey(type::Function, row.behaviour));
    }
}

TEST_F(SivrenaActionsTest, TheHooksPutTheStateBackWhenAskedAndSwitchOnlyWhenAsked)
{
    OBJ_GameObject* boss = HookedBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    // Action 6 would give state 62 if its state were kept, so 77 can only remain because the hook
    // put it back.
    Set(b, S::mi_State, 77);
    // An empty track 2 makes even a switch to the behaviour it already ran visible; a null
    // function reads as address 0.
    AI_InstanceOfObject(boss)->tracks[2].function = nullptr;
    Enter(boss, 6, 0, 0);
    EXPECT_EQ(Get(b, S::mi_State), 77);
    EXPECT_EQ(Switched(boss), 0u) << "no switch asked";
    // Here the state is put back but the switch is asked for, which shows that the two arguments
    // work independently.
    Leave(boss, 1, 0, 1);
    EXPECT_EQ(Get(b, S::mi_State), 77);
    EXPECT_EQ(Switched(boss), AI_ResolveKey(type::Function, S::kIdleKey));
}

TEST_F(SivrenaActionsTest, EnteringTheDuelKillsOnceTheDeadlyFlagIsSetElseCostsNothing)
{
    // Each killing row sets the flag after the one it needed: 1 leads to 2, 2 to 3 and 0 to 1. The
    // flag needed depends on both boss and fight: flag 1 kills S::kKindSivrena in fight 0 but not
    // in fight 1. Fight 2 and a kind of 0 do not kill in these rows, and -1 marks rows where no
    // flag is checked.
    const struct
    {
        std::int32_t kind;
        std::int32_t fight;
        std::int32_t flag; // the flag set before the duel
        bool kills;
        std::int32_t sets;
    } rows[] = {
        {S::kKindSivrena, 0, 0, false, -1}, {S::kKindSivrena, 0, 1, true, 2},   {S::kKindSivrena, 1, 1, false, -1},
        {S::kKindSivrena, 1, 2, true, 3},   {S::kKindTorveli, 0, 1, true, 2},   {S::kKindTorveli, 1, 0, true, 1},
        {S::kKindSivrena, 2, 2, false, -1}, {S::kKindTorveli, 2, 1, false, -1}, {0, 0, 1, false, -1}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.kind << " fight " << row.fight << " flag " << row.flag);
        OBJ_GameObject* boss = HookedBoss(row.kind, row.fight);
        AI_Instance* b = AI_InstanceOfObject(boss);
        Set(b, S::mo_Target, kMainActor);
        SetAt(b, S::mai_Duel_Done, row.flag, 1);
        // Health of 70 before and 40 now stands for a hit of 30. A duel that does not kill puts 70
        // back, while a deadly one ends at 0, so neither outcome can be mistaken for the untouched
        // 40.
        Set(b, S::mi_HP_Previous, 70);
        S::fn_HP_Set(RefOf(boss), 40);
        Enter(boss, 91);
        if (row.kills)
        {
            // State 1200 is also what action 114 gives on entering, whereas the duel that does not
            // kill stays at 450, the state of action 90.
            EXPECT_EQ(Get(b, S::mi_State), 1200);
            EXPECT_EQ(Get(b, S::mi_HP), 0);
            EXPECT_EQ(Get(b, S::mi_Mode), S::kModeOffline);
            EXPECT_FLOAT_EQ(Get(b, S::mf_Death_Timer), 10.6f);
            EXPECT_EQ(GetAt(b, S::mai_Duel_Done, row.sets), 1);
        }
        else
        {
            EXPECT_EQ(Get(b, S::mi_State), 450);
            EXPECT_EQ(Get(b, S::mi_HP), 70) << "the hit that started the duel costs nothing";
            EXPECT_FLOAT_EQ(Get(b, S::mf_Duel_Timer), 0.5f);
            EXPECT_EQ(Get(b, S::mi_Mode), S::kModeOnline);
        }
    }
}

TEST_F(SivrenaActionsTest, LeavingTheDuelAndTheArenaRiseMarkTheirFirstOpenThreshold)
{
    OBJ_GameObject* boss = HookedBoss(S::kKindTorveli, 1);
    AI_Instance* b = AI_InstanceOfObject(boss);
    // Each leave marks one flag, the first still open whose threshold is not 0. The same call
    // therefore marks index 0, then index 1, and the third time nothing.
    Leave(boss, 91);
    EXPECT_EQ(GetAt(b, S::mai_Duel_Done, 0), 1);
    Leave(boss, 91);
    EXPECT_EQ(GetAt(b, S::mai_Duel_Done, 1), 1);
    Leave(boss, 91);
    EXPECT_EQ(GetAt(b, S::mai_Duel_Done, 2), 0) << "a threshold of 0 is never passed";
    // Action 120 marks a list of its own, so the duel flags already set do not hold it back. Two
    // leaves fill indexes 0 and 1, and the open index 2 shows that each leave marks only one.
    Leave(boss, 120);
    Leave(boss, 120);
    EXPECT_EQ(GetAt(b, S::mai_Tornado_Done, 0), 1);
    EXPECT_EQ(GetAt(b, S::mai_Tornado_Done, 1), 1);
    EXPECT_EQ(GetAt(b, S::mai_Tornado_Done, 2), 0);
}

TEST_F(SivrenaActionsTest, TheArenaWaveTriggersTheFirstFightsObjectOnlyWithAKeyAndAnObject)
{
    // The first row meets all the conditions and each later row breaks exactly one: no key (-1),
    // no recorded object, or a fight other than 0.
    const struct
    {
        std::int32_t key;
        bool object;
        std::int32_t fight;
        bool triggered;
    } rows[] = {{7, true, 0, true}, {-1, true, 0, false}, {7, false, 0, false}, {7, true, 1, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.key << " " << row.object << " fight " << row.fight);
        OBJ_GameObject* boss = HookedBoss(S::kKindTorveli, row.fight);
        AI_Instance* b = AI_InstanceOfObject(boss);
        // The object is made even for the row that does not record it, so that its use can still
        // be asked for below.
        OBJ_GameObject* interactive = QuietActor(kArenaModel);
        Set(b, S::mk_Fight1_Interactive, row.key);
        Set(b, S::mo_Interactive, row.object ? RefOf(interactive) : kNoObject);
        Set(b, S::mi_Arena_Waves, 3);
        Enter(boss, 123);
        // The wave is counted down from 3 to 2 in every row, whether or not the object is
        // triggered.
        EXPECT_EQ(Get(b, S::mi_Arena_Waves), 2);
        std::int32_t used = 0;
        scripts::Enemies::fni_GetUsed(RefOf(interactive), &used);
        EXPECT_EQ(used != 0, row.triggered);
    }
}

TEST_F(SivrenaActionsTest, TheWaveAttackCountsItsWavesByFightAndHealth)
{
    // In fight 0 a ratio of 0.5 already counts as low and gives 2 waves, as 0.25 does, while 0.75
    // gives 1. Fights 1 and 2 give 3 even at 0.9, so high health does not reduce them there.
    const struct
    {
        std::int32_t fight;
        float ratio;
        std::int32_t waves;
    } rows[] = {{0, 0.75f, 1}, {0, 0.5f, 2}, {0, 0.25f, 2}, {1, 0.9f, 3}, {2, 0.9f, 3}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "fight " << row.fight << " ratio " << row.ratio);
        OBJ_GameObject* boss = HookedBoss(S::kKindTorveli, row.fight);
        AI_Instance* b = AI_InstanceOfObject(boss);
        // The ratio is written directly, without going through the health points, so the row at
        // 0.5 is exact.
        Set(b, S::mf_HP_Ratio, row.ratio);
        Enter(boss, 58);
        EXPECT_EQ(Get(b, S::mi_Tornado_Waves), row.waves);
    }
}

TEST_F(SivrenaActionsTest, AFifthTornadoIsReportedAndARemovedOneLeavesNoGap)
{
    OBJ_GameObject* boss = HookedBoss(S::kKindTorveli, 1);
    AI_Instance* b = AI_InstanceOfObject(boss);
    const ObjRef me = RefOf(boss);
    // One more than the list holds: the first four are recorded, and the fifth leaves the count at
    // 4 and causes a single report.
    ObjRef tornadoes[5];
    for (ObjRef& t : tornadoes)
    {
        t = RefOf(Plain());
        S::fn_Tornado_Add(me, t);
    }
    EXPECT_EQ(Get(b, S::mi_Tornado_Count), 4);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         std::string("TORVELI - Too many Tornado already. See AI for bug")),
              1);
    // The last entry fills the hole: tornadoes[3] moves from slot 3 to slot 1 and slot 3 is
    // emptied. The list stays contiguous but does not keep its order.
    S::fn_Tornado_Remove(me, tornadoes[1]);
    EXPECT_EQ(Get(b, S::mi_Tornado_Count), 3);
    EXPECT_EQ(GetAt(b, S::mao_Tornado, 1), tornadoes[3]);
    EXPECT_EQ(GetAt(b, S::mao_Tornado, 3), kNoObject);
    // Removing a reference the list does not contain must leave the count alone, or a recorded
    // tornado would drop out of it.
    S::fn_Tornado_Remove(me, tornadoes[4]);
    EXPECT_EQ(Get(b, S::mi_Tornado_Count), 3) << "the unrecorded fifth";
}

} // namespace sivrena_actions_test
