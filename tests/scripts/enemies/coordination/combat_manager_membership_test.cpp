/*
 * Drives the procedures of the Combat_Manager block one at a time on a manager object and checks
 * them through their answers, the block's own arrays and the diagnostics they report. The fixture
 * raises kEventInit once, and each test then fills the lists, the target table and the rings of
 * slots around targets, through the procedures or by writing the arrays directly. A target's index
 * in the table also selects its ring, so a test adds the target first and lays out its ring at the
 * index it was given.
 */
#include "scripts/enemies/coordination/combat_manager.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/engglobals.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"
#include "tools/ai/aiwriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace scripts;

namespace combat_manager_membership_test
{
using namespace scripts::Combat_Manager;

// The helpers that return a number start it at -7, which no expectation here uses, so a procedure
// that returns without writing its answer fails the comparison.
class CombatManagerMembershipTest : public ScriptTest
{
protected:
    // The universe instance is in place before the manager actor is created, and the actor is
    // mapped under kObjectKey before kEventInit is raised. Start-up reports are cleared last, so a
    // test that expects an empty m_diagnostics sees its own calls alone.
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene(
            {&kModel, &fighter_models::kStranger, &fighter_models::kCrow, &fighter_models::kHorde, &Talvan::kModel},
            {kObjectKey});
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
        OBJ_GameObject* object = Actor(kModel, false);
        manager = RefOf(object);
        MapObject(kObjectKey, object);
        AI_RaiseEvent(object, kEventInit);
        m_diagnostics.clear();
    }
    // The universe pointer and the object slots are globals that outlive a test. They are reset
    // before the base class tears down, so that the next test does not meet references to objects
    // of this one.
    void TearDown() override
    {
        ENG_UniverseInstance = nullptr;
        AI_Glob_ClearObject(0);
        AI_Glob_ClearObject(1);
        ScriptTest::TearDown();
    }
    ObjRef Fighter(const ModelDescription& model = fighter_models::kStranger) { return RefOf(Actor(model, false)); }
    std::int32_t Join(std::int32_t type, ObjRef actor)
    {
        std::int32_t out = -7;
        fn_Join(manager, &out, type, actor);
        return out;
    }
    std::int32_t Add(ObjRef actor)
    {
        std::int32_t out = -7;
        fni_ActorArray_FindOrAdd(manager, &out, actor);
        return out;
    }
    std::int32_t Find(ObjRef actor)
    {
        std::int32_t out = -7;
        fni_ActorArray_Find(manager, &out, actor);
        return out;
    }
    bool Full(std::int32_t type)
    {
        std::int32_t out = -7;
        fni_IsFull(manager, &out, type);
        return out != 0;
    }
    // The target at index i with a ring of four slots held by the occupants given.
    void Ring(std::int32_t i, std::vector<ObjRef> occupants)
    {
        // The slot comes first in the index pair and the target second, so {j, i} is slot j of
        // target i. Slots beyond the occupants given keep what they held: three occupants leave
        // slot 3 empty in a fresh ring of four.
        SetAt(Self(), mai_TargetSlotCount, i, 4);
        for (std::int32_t j = 0; j < static_cast<std::int32_t>(occupants.size()); ++j)
        {
            SetAt(Self(), mao_SlotOccupant, {j, i}, occupants[j]);
        }
    }
    std::int32_t CountExcept(ObjRef target, ObjRef excluded)
    {
        std::int32_t out = -7;
        fni_Target_CountAttackersExcept(manager, &out, target, excluded);
        return out;
    }
    AI_Instance* Self() const { return InstanceOf(manager); }

    AI_Instance* universe = nullptr;
    ObjRef manager = kNoObject;
};

// The ally list takes five actors and the enemy list twenty. Joining an ally twice answers 1 both
// times but must use one entry.
TEST_F(CombatManagerMembershipTest, JoiningFillsTheListsByAlliedType)
{
    const ObjRef ally = Fighter();
    EXPECT_EQ(Join(kAlliedPlayer, ally), 1);
    EXPECT_EQ(Join(kAlliedPlayer, ally), 1);
    EXPECT_EQ(GetAt(Self(), mao_Allies, 0), ally);
    EXPECT_EQ(GetAt(Self(), mao_Allies, 1), kNoObject);
    EXPECT_EQ(Find(ally), 0) << "an ally is a target too";

    for (int k = 1; k < 5; ++k)
    {
        EXPECT_EQ(Join(kAlliedPlayer, Fighter()), 1);
    }
    const ObjRef sixth = Fighter();
    // A refused ally must not stay behind in the target table either, although ten of its fifteen
    // entries are still free.
    EXPECT_EQ(Join(kAlliedPlayer, sixth), 0);
    EXPECT_EQ(Find(sixth), -1);

    ObjRef last = kNoObject;
    // With five allies in the target table only ten entries are free, so twenty enemies could not
    // all join if each needed one.
    for (int k = 0; k < 20; ++k)
    {
        last = Fighter();
        EXPECT_EQ(Join(kAlliedEnemy, last), 1) << k;
    }
    EXPECT_EQ(GetAt(Self(), mao_Enemies, 19), last);
    EXPECT_EQ(Find(last), -1) << "an enemy is not added to the targets by joining";
    EXPECT_EQ(Join(kAlliedEnemy, Fighter()), 0);
    EXPECT_TRUE(m_diagnostics.empty());

    // An unknown type is reported but still answers 1, so the diagnostic is the only sign of it.
    EXPECT_EQ(Join(3, Fighter()), 1);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"Unknown type of actor"});
}

TEST_F(CombatManagerMembershipTest, TheTargetTableFillsToFifteenAndReportsTheSixteenth)
{
    std::vector<ObjRef> targets;
    for (int i = 0; i < 15; ++i)
    {
        targets.push_back(Fighter());
        EXPECT_EQ(Add(targets.back()), i);
        // The check binds up to i = 13. At i = 14 the fifteenth entry has just been taken, and the
        // list may count as full.
        EXPECT_FALSE(Full(kAlliedEnemy) && i < 14);
    }
    EXPECT_EQ(Add(targets[7]), 7);
    EXPECT_TRUE(m_diagnostics.empty());
    const ObjRef extra = Fighter();
    EXPECT_EQ(Add(extra), -1);
    EXPECT_EQ(Find(extra), -1);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"No more place in array"});
    // A full target table makes every list full, whatever it holds.
    EXPECT_TRUE(Full(kAlliedEnemy));
    EXPECT_TRUE(Full(kAlliedPlayer));

    // Taking out entry 3 makes room, and the next newcomer lands in that gap. The entries after it
    // do not move up, or the answer would be 14.
    fn_ActorArray_Remove(manager, targets[3]);
    EXPECT_FALSE(Full(kAlliedEnemy));
    EXPECT_EQ(Add(extra), 3);
}

TEST_F(CombatManagerMembershipTest, AnActorOfZeroMatchesTheFirstEmptyEntryAndStoresNothing)
{
    // Empty entries hold kNoObject, so a search for 0 could match one. With a in entry 0 the first
    // empty entry is 1, which Add answers, while Find keeps to -1.
    const ObjRef a = Fighter();
    Add(a);
    EXPECT_EQ(Find(kNoObject), -1);
    EXPECT_EQ(Add(kNoObject), 1);
    EXPECT_EQ(GetAt(Self(), mao_Targets, 1), kNoObject);
    fn_ActorArray_Remove(manager, kNoObject);
    EXPECT_EQ(GetAt(Self(), mao_Targets, 0), a);
    EXPECT_EQ(m_diagnostics, (std::vector<std::string>{"Invalid Actor", "AI Error: Invalid Actor to search for"}));
}

// A target that leaves keeps its ring; its attackers are told through message 2 with 557.
TEST_F(CombatManagerMembershipTest, RemovingATargetTellsItsAttackersAndLeavesThemInPlace)
{
    const ObjRef target = Fighter();
    OBJ_GameObject* first = Receiver();
    OBJ_GameObject* second = Receiver();
    const std::int32_t i = Add(target);
    // Two slots are held and two are empty. Exactly two messages are expected, so an empty slot
    // must not cause one.
    Ring(i, {RefOf(first), kNoObject, RefOf(second), kNoObject});
    fn_ActorArray_Remove(manager, target);
    Frame();
    EXPECT_EQ(Find(target), -1);
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {0, i}), RefOf(first));
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {2, i}), RefOf(second));
    ASSERT_EQ(Received().size(), 2u);
    for (const ReceivedMessage& got : Received())
    {
        EXPECT_EQ(got.message.id, 2);
        EXPECT_EQ(got.message.i1, 557);
        EXPECT_EQ(got.message.object, target);
        EXPECT_EQ(got.message.sender, manager) << "the queue names the sending object";
        EXPECT_EQ(got.message.f1, 0.0f);
    }
}

TEST_F(CombatManagerMembershipTest, ReleasingTellsThePlayerEmptiesTheListEntryAndTheStoredSender)
{
    puppetModel = &Talvan::kModel;
    OBJ_GameObject* player = Puppet();
    const ObjRef ally = Fighter();
    Join(kAlliedPlayer, ally);
    setVar<ObjRef>(player, "mo_Target", ally);
    AI_Message stored{};
    stored.id = 300;
    stored.object = ally;
    // Stored before the half-second frame, so that a storage time equal to the current time after
    // the release must come from the release.
    fn_CommunicationStorage_Set(manager, 0, stored);
    Frame(0.5f);
    // What the player's start-up reported in that frame (this scene has no actor manager) is not the
    // release's.
    m_diagnostics.clear();

    fn_Release(manager, kAlliedPlayer, ally);
    EXPECT_EQ(var<ObjRef>(player, "mo_Target"), kNoObject) << "the player no longer fights the ally";
    EXPECT_EQ(Find(ally), -1);
    EXPECT_EQ(GetAt(Self(), mao_Allies, 0), kNoObject);
    AI_Message now{};
    fn_CommunicationStorage_Get(manager, &now, 0);
    EXPECT_EQ(now.object, kNoObject);
    // The release empties the object of the stored message and renews its time, but the id of 300
    // stays.
    EXPECT_EQ(now.id, 300);
    EXPECT_EQ(GetAt(Self(), maf_CommStorageTime, 0), AI_Time_GetCurrent());

    // Not in the list of its type: reported, and the storage is left alone.
    stored.object = ally;
    fn_CommunicationStorage_Set(manager, 0, stored);
    fn_Release(manager, kAlliedEnemy, ally);
    fn_CommunicationStorage_Get(manager, &now, 0);
    EXPECT_EQ(now.object, ally);
    EXPECT_EQ(m_diagnostics,
              std::vector<std::string>{"Combat Manager Release - The actor was not found inside the available actor"});
}

TEST_F(CombatManagerMembershipTest, AttackersLeaveOneTargetOrAll)
{
    const ObjRef a = Fighter();
    const ObjRef b = Fighter();
    const ObjRef attacker = Fighter();
    const ObjRef other = Fighter();
    // Target a gets index 0 and b index 1. The attacker holds slots 0 and 2 of a and slot 1 of b,
    // so one removal has to clear two slots of a ring and leave the other ring alone.
    Ring(Add(a), {attacker, other, attacker});
    Ring(Add(b), {kNoObject, attacker});
    SetAt(Self(), mai_SlotAttackKind, {1, 1}, 2);
    fn_Strategy_Attackers_SetAttackReady(manager, attacker, b, 1);

    fn_Target_RemoveAttacker(manager, a, attacker);
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {0, 0}), kNoObject);
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {1, 0}), other);
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {2, 0}), kNoObject);
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {1, 1}), attacker);

    fn_RemoveAttackerFromAll(manager, attacker);
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {1, 1}), kNoObject);
    EXPECT_EQ(GetAt(Self(), mai_SlotAttackKind, {1, 1}), 0);
    EXPECT_EQ(GetAt(Self(), mai_SlotAttackReady, {1, 1}), 0);
    EXPECT_EQ(GetAt(Self(), maf_SlotReadyTime, {1, 1}), 0.0f);
    EXPECT_TRUE(m_diagnostics.empty());

    // Three calls with arguments that match nothing: a target outside the table, then 0 for both
    // target and attacker, then 0 for the attacker. The reports are expected in call order, and
    // the slot held by other must survive them.
    fn_Target_RemoveAttacker(manager, Fighter(), other);
    fn_Target_RemoveAttacker(manager, kNoObject, kNoObject);
    fn_RemoveAttackerFromAll(manager, kNoObject);
    EXPECT_EQ(m_diagnostics, (std::vector<std::string>{"AI Error: Invalid Layout", "Invalid Actor Target",
                                                       "Invalid Actor", "AI Error: Invalid Layout", "Invalid Actor"}));
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {1, 0}), other);
}

TEST_F(CombatManagerMembershipTest, ReadyDeclarationsStampTheirTimeAndClearingClearsIt)
{
    const ObjRef target = Fighter();
    const ObjRef attacker = Fighter();
    Ring(Add(target), {kNoObject, kNoObject, attacker});
    // Time moves on first, so that the stamp of a ready mark differs from the 0 that clearing
    // leaves.
    Frame(2.0f);
    fn_Strategy_Attackers_SetAttackReady(manager, attacker, target, 1);
    EXPECT_EQ(GetAt(Self(), mai_SlotAttackReady, {2, 0}), 1);
    EXPECT_EQ(GetAt(Self(), maf_SlotReadyTime, {2, 0}), AI_Time_GetCurrent());
    fn_Strategy_Attackers_SetAttackReady(manager, attacker, target, 0);
    EXPECT_EQ(GetAt(Self(), mai_SlotAttackReady, {2, 0}), 0);
    EXPECT_EQ(GetAt(Self(), maf_SlotReadyTime, {2, 0}), 0.0f);

    // Nothing for a target outside the table or an attacker without a slot.
    fn_Strategy_Attackers_SetAttackReady(manager, Fighter(), target, 1);
    fn_Strategy_Attackers_SetAttackReady(manager, attacker, Fighter(), 1);
    fn_Strategy_Attackers_SetAttackReady(manager, attacker, kNoObject, 1);
    for (std::int32_t j = 0; j < 4; ++j)
    {
        EXPECT_EQ(GetAt(Self(), mai_SlotAttackReady, {j, 0}), 0);
    }
}

TEST_F(CombatManagerMembershipTest, CountsLeaveOutTheBlockTheExcludedActorCrowsAndHordeActors)
{
    const ObjRef target = Fighter();
    const ObjRef attacker = Fighter();
    const ObjRef crow = Fighter(fighter_models::kCrow);
    const ObjRef horde = Fighter(fighter_models::kHorde);
    // The manager itself holds slot 1. The plain count leaves out just the manager and gives 3;
    // excluding the crow as well gives 2. The count of other attackers also drops the crow and the
    // horde actor, which leaves the attacker alone, 1.
    Ring(Add(target), {attacker, manager, crow, horde});
    EXPECT_EQ(CountExcept(target, kNoObject), 3);
    EXPECT_EQ(CountExcept(target, crow), 2);
    std::int32_t others = -7;
    fni_Target_CountOtherAttackers(manager, &others, target);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(CountExcept(Fighter(), kNoObject), 0);
    EXPECT_EQ(CountExcept(kNoObject, kNoObject), 0);
    // Slots past the ring's size are not counted.
    SetAt(Self(), mai_TargetSlotCount, 0, 1);
    EXPECT_EQ(CountExcept(target, kNoObject), 1);
}

TEST_F(CombatManagerMembershipTest, ATargetIsTakenWhenEverySlotIsHeldOrTheSecondSlotObjectHasOne)
{
    const ObjRef plain = Fighter();
    OBJ_GameObject* secondObject = Actor(fighter_models::kStranger, false);
    AI_Glob_SetObject(secondObject, 1);
    Ring(Add(plain), {plain, plain, plain});
    Ring(Add(RefOf(secondObject)), {kNoObject, plain});
    struct Case
    {
        std::int32_t index;
        std::int32_t selector;
        std::int32_t taken;
    };
    // Index 0 is not taken with three of four slots held, while index 1, the object in global slot
    // 1, is taken with a single one. Index 2 is an entry without a target and answers 0. Index 15,
    // the negative indexes and a selector of -1 are out of range and answer -1.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {15, 0, -1}, {-1, 0, -1}, {INT_MIN, 0, -1}, {0, -1, -1}, {2, 0, 0}};
    for (const Case& c : cases)
    {
        std::int32_t out = -7;
        fni_Target_IsTaken(manager, &out, c.index, c.selector);
        EXPECT_EQ(out, c.taken) << c.index << " " << c.selector;
    }
    SetAt(Self(), mao_SlotOccupant, {3, 0}, plain);
    std::int32_t out = -7;
    fni_Target_IsTaken(manager, &out, 0, 0);
    EXPECT_EQ(out, 1);
}

TEST_F(CombatManagerMembershipTest, TheMainActorTakesTheFirstProbesWhenItHasNone)
{
    const ObjRef probe[] = {Fighter(), Fighter(), Fighter(), Fighter()};
    Add(Fighter());
    Add(Fighter());
    // Entry 1 alone gets probes. Entry 0 has none, so the main actor, added as entry 2, has to
    // pass over it and take its four from entry 1.
    for (std::int32_t j = 0; j < 4; ++j)
    {
        SetAt(Self(), mao_SlotProbe, {j, 1}, probe[j]);
    }
    Puppet();
    EXPECT_EQ(Add(kMainActor), 2);
    for (std::int32_t j = 0; j < 4; ++j)
    {
        EXPECT_EQ(GetAt(Self(), mao_SlotProbe, {j, 2}), probe[j]);
    }
}

TEST_F(CombatManagerMembershipTest, TheCommunicationStorageKeepsFourWholeMessages)
{
    AI_Message message{};
    message.id = 401;
    message.vec2 = {1.0f, 2.0f, 3.0f};
    message.i2 = -9;
    fn_CommunicationStorage_Set(manager, 3, message);
    AI_Message out{};
    fn_CommunicationStorage_Get(manager, &out, 3);
    EXPECT_EQ(std::memcmp(&out, &message, sizeof message), 0);
    EXPECT_TRUE(m_diagnostics.empty());

    // Slots 4 and -1 lie just outside 0 to 3. Each gets one read and one write, which makes four
    // reports, and the id of 77 shows that a refused read leaves the caller's message as it was.
    for (std::int32_t slot : {4, -1})
    {
        AI_Message untouched{};
        untouched.id = 77;
        fn_CommunicationStorage_Get(manager, &untouched, slot);
        EXPECT_EQ(untouched.id, 77);
        fn_CommunicationStorage_Set(manager, slot, message);
    }
    EXPECT_EQ(m_diagnostics, std::vector<std::string>(4, "Communication_Storage is Out of Bound"));
}

} // namespace combat_manager_membership_test
