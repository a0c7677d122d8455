/*
 * Drives the crow manager script with real crow instances through joining, dying, leaving, ending,
 * saving and attacking. The manager keeps its crows in fixed arrays, each with its own count: the
 * flock, the rewind buffer and the free crows. Tests fill these through the manager's functions or
 * by hand, then call a function, raise an engine event or run frames, and compare the variables of
 * both sides. The bhv_ procedures take no manager argument and work for the current instance, so a
 * test opens an AI_ProcedureScope before calling one.
 */
#include "scripts/enemies/coordination/crowmanager.h"

#include "engine/ai/aiinstrec.h"
#include "engine/ai/airun.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/airecord.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace scripts;

namespace crowmanager_test
{
using namespace scripts::CrowManager;

// A manager whose flock holds the given number of crows (entry 0 the leader), each crow knowing it.
class CrowManagerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel, &Crow::kModel, &scripts::CrowMaster::kModel});
        managerObject = Actor(kModel);
        manager = RefOf(managerObject);
    }
    void TearDown() override { ScriptTest::TearDown(); }
    AI_Instance* Self() { return AI_InstanceOfObject(managerObject); }
    // The crow knows the manager but stands in none of its lists until a test puts it there. With
    // the default life of 0 its removal counts as a kill; a test that wants a living crow to leave
    // must give it life.
    OBJ_GameObject* NewCrow(std::int32_t life = 0)
    {
        OBJ_GameObject* crow = Actor(Crow::kModel);
        AI_Instance* block = AI_InstanceOfObject(crow);
        Set(block, Crow::mo_Self, RefOf(crow));
        Set(block, Crow::mi_Life, life);
        Set(block, Crow::mo_Manager, manager);
        return crow;
    }
    // Appends to crows, so crows[i] matches flock entry i only if both were empty before. A test
    // that builds a second flock has to clear crows and the manager's counts first.
    void Flock(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            crows.push_back(NewCrow());
            fn_Child_Add(manager, RefOf(crows.back()));
        }
    }
    // The flock in list order, as far as its count reaches. The order matters, since entry 0 is
    // the leader.
    std::vector<OBJ_GameObject*> Children()
    {
        std::vector<OBJ_GameObject*> out;
        for (std::int32_t i = 0; i < Get(Self(), mi_ChildCount); ++i)
        {
            out.push_back(ObjectOf(GetAt(Self(), mao_Children, i)));
        }
        return out;
    }
    std::vector<OBJ_GameObject*> Rewind()
    {
        std::vector<OBJ_GameObject*> out;
        for (std::int32_t i = 0; i < Get(Self(), mi_RewindCount); ++i)
        {
            out.push_back(ObjectOf(GetAt(Self(), mao_RewindBuffer, i)));
        }
        return out;
    }
    // Looks through all reports kept so far for one that equals the text as a whole; a part of a
    // report does not match.
    bool Said(const std::string& text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }

    OBJ_GameObject* managerObject = nullptr;
    ObjRef manager = kNoObject;
    // The test's own record in order of making, which stays put while the manager moves its
    // entries.
    std::vector<OBJ_GameObject*> crows;
};

// A null pointer counts as not live, and the engine is asked only about a real object.
bool IsLive(OBJ_GameObject* object)
{
    return object && !AI_Obj_WasDestroyed(object);
}

TEST_F(CrowManagerTest, AKillMovesTheLastCrowIntoTheHoleAndTellsEntryZeroItLeads)
{
    struct Case
    {
        int killed;
        std::vector<int> left; // the crows' indices, in list order
    };
    // From the list 0, 1, 2, 3: killing 0 moves 3 to the front, killing 1 moves 3 into place 1,
    // and killing 3, the last entry, needs no move.
    const Case cases[] = {{0, {3, 1, 2}}, {1, {0, 3, 2}}, {3, {0, 1, 2}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.killed);
        crows.clear();
        // Only the counts go back to 0. The array entries of the last case remain and are
        // overwritten as the new flock of four is added.
        Set(Self(), mi_ChildCount, 0);
        Set(Self(), mi_RewindCount, 0);
        Set(Self(), mi_KilledCount, 0);
        Flock(4);
        // Cleared so that the kill has to set the flag again, even when entry 0 keeps its crow, as
        // after killing 1 or 3.
        Set(AI_InstanceOfObject(crows[0]), Crow::mi_IsLeader, 0);

        fn_Msg_ChildActorKilled(manager, RefOf(crows[c.killed]));

        std::vector<OBJ_GameObject*> expected;
        for (int i : c.left)
        {
            expected.push_back(crows[i]);
        }
        EXPECT_EQ(Children(), expected);
        // The place the last crow left must be emptied, or that crow would stand in the array
        // twice.
        EXPECT_EQ(GetAt(Self(), mao_Children, 3), kNoObject);
        EXPECT_EQ(Get(AI_InstanceOfObject(expected[0]), Crow::mi_IsLeader), 1);
        EXPECT_EQ(Get(Self(), mi_KilledCount), 1);
        // A killed crow is not forgotten: it moves on to the rewind buffer.
        EXPECT_EQ(Rewind(), std::vector<OBJ_GameObject*>{crows[c.killed]});
    }
}

TEST_F(CrowManagerTest, TheLastKillEndsTheAttackAndClearsTheLeader)
{
    Flock(1);
    // Both are set by hand so that there is something for the last kill to clear.
    Set(Self(), mi_AttackActive, 1);
    Set(Self(), mo_Leader, RefOf(crows[0]));

    fn_Msg_ChildActorKilled(manager, RefOf(crows[0]));

    EXPECT_EQ(Get(Self(), mi_ChildCount), 0);
    EXPECT_EQ(Get(Self(), mi_AttackActive), 0);
    EXPECT_EQ(Get(Self(), mo_Leader), kNoObject);

    // A kill with nothing left in the flock changes nothing more.
    fn_Msg_ChildActorKilled(manager, RefOf(crows[0]));
    // Still 1: the empty flock is noticed before the kill is counted.
    EXPECT_EQ(Get(Self(), mi_KilledCount), 1);
    EXPECT_TRUE(Said("fn_Msg_ChildActorKilled:: REALLY BAD ERROR: There is NO actor in the spawner"));
}

TEST_F(CrowManagerTest, TheListsRefuseAnEntryPastTheirSize)
{
    // Ten crows fill the flock exactly, so the eleventh is reported and the count does not move.
    Flock(10);
    OBJ_GameObject* extra = NewCrow();
    fn_Child_Add(manager, RefOf(extra));
    EXPECT_EQ(Get(Self(), mi_ChildCount), 10);
    EXPECT_TRUE(Said("AI Error: There are too many actor in the crow Manager. Slow down the spawning count"));

    for (OBJ_GameObject* crow : crows)
    {
        // Fills the rewind buffer directly, without taking the crows out of the flock. It holds
        // ten as well.
        fn_Child_AddReference(manager, RefOf(crow));
    }
    fn_Child_AddReference(manager, RefOf(extra));
    EXPECT_EQ(Get(Self(), mi_RewindCount), 10);
    EXPECT_TRUE(Said("AI Error: There are too many actor in the Rewind Buffer. Slow down the spawning count"));

    // A count that the data pushed past the run is read as the run's size.
    Set(Self(), mi_ChildCount, 40);
    fn_Child_Remove(manager, RefOf(crows[9]));
    // The 40 is taken as 10, crows[9] is found in the last place, and 10 - 1 leaves 9. Without
    // that limit the result would be 39.
    EXPECT_EQ(Get(Self(), mi_ChildCount), 9);
}

TEST_F(CrowManagerTest, AChildTakenAwayGoesToTheRewindBufferAndComesBackOnActivation)
{
    Flock(3);
    // Taking out the leader works like a kill: the last crow fills place 0 and becomes the leader.
    fn_Child_Remove(manager, RefOf(crows[0]));
    EXPECT_EQ(Children(), (std::vector<OBJ_GameObject*>{crows[2], crows[1]}));
    EXPECT_EQ(ObjectOf(Get(Self(), mo_Leader)), crows[2]);
    EXPECT_EQ(Rewind(), std::vector<OBJ_GameObject*>{crows[0]});

    // The crow returns at the end of the list, not to its old place, so the former leader comes
    // back as a follower.
    fn_Child_Activate(manager, RefOf(crows[0]));
    EXPECT_EQ(Children(), (std::vector<OBJ_GameObject*>{crows[2], crows[1], crows[0]}));
    EXPECT_TRUE(Rewind().empty());

    std::int32_t leads = -1;
    fn_Child_Am_I_Leader(manager, &leads, RefOf(crows[2]));
    EXPECT_EQ(leads, 1);
    fn_Child_Am_I_Leader(manager, &leads, RefOf(crows[0]));
    EXPECT_EQ(leads, 0);

    // A crow that is not in the flock still goes to the buffer, with the diagnostic.
    OBJ_GameObject* stranger = NewCrow();
    fn_Child_Remove(manager, RefOf(stranger));
    EXPECT_TRUE(Said("AI Error: Reference Invalide of the Child. EDITOR ONLY BUG"));
    // The activation above had emptied the buffer, so the stranger is its only entry.
    EXPECT_EQ(Rewind(), std::vector<OBJ_GameObject*>{stranger});
}

// The engine raises a crow's removal after the frame that destroyed it: each crow is destroyed once, then
// its removal makes it leave the flock (killed, with no life left) and the rewind buffer.
TEST_F(CrowManagerTest, DestroyingTheFlockDestroysEachCrowOnceAndItsRemovalsEmptyTheLists)
{
    Flock(3);
    // Set to a value other than 0 so that the reset can be seen.
    Set(Self(), mi_LastSpawnSlot, 2);
    std::int32_t result = 0;

    fn_Children_DestroyAll(manager, &result);

    EXPECT_EQ(result, kGoOn);
    EXPECT_EQ(Get(Self(), mi_LastSpawnSlot), 0);
    // Entries that stay in the list while the walk runs do not hold it.
    EXPECT_EQ(Children(), crows);
    // The test raises the removals itself. It walks its own record because each removal changes
    // the manager's list.
    for (OBJ_GameObject* crow : crows)
    {
        EXPECT_FALSE(IsLive(crow));
        AI_RaiseEvent(crow, kEventRemoval);
    }
    EXPECT_EQ(Get(Self(), mi_ChildCount), 0);
    EXPECT_EQ(Get(Self(), mi_RewindCount), 0);
    // The crows were made with life 0, so each removal counts as one kill.
    EXPECT_EQ(Get(Self(), mi_KilledCount), 3);
}

TEST_F(CrowManagerTest, ALivingCrowRemovedLeavesTheFlockWithoutAKill)
{
    Flock(2);
    // Life 3 makes this a departure instead of a kill. The crow also stands among the free crows,
    // so one removal has to clear it from both lists.
    Set(AI_InstanceOfObject(crows[0]), Crow::mi_Life, 3);
    SetAt(Self(), mao_FreeCrows, 0, RefOf(crows[0]));
    Set(Self(), mi_FreeCrowCount, 1);

    AI_RaiseEvent(crows[0], kEventRemoval);

    EXPECT_EQ(Children(), std::vector<OBJ_GameObject*>{crows[1]});
    EXPECT_EQ(Get(Self(), mi_FreeCrowCount), 0);
    EXPECT_EQ(Get(Self(), mi_KilledCount), 0);
    // Its removal also took it out of the rewind buffer and made it forget the manager.
    EXPECT_TRUE(Rewind().empty());
    EXPECT_EQ(Get(AI_InstanceOfObject(crows[0]), Crow::mo_Manager), kNoObject);
    EXPECT_EQ(Get(AI_InstanceOfObject(crows[0]), Crow::mi_LifeState), Crow::kRemoved);
}

TEST_F(CrowManagerTest, TheTeardownMakesEveryCrowAndTheMasterForgetTheFlockThenEndsIt)
{
    Flock(2);
    // This crow is only in the free list, which shows that the teardown walks that list besides
    // the flock.
    OBJ_GameObject* free = NewCrow();
    SetAt(Self(), mao_FreeCrows, 0, RefOf(free));
    Set(Self(), mi_FreeCrowCount, 1);
    OBJ_GameObject* master = QuietActor(scripts::CrowMaster::kModel);
    // The link is set in both directions: the manager reaches the master through mo_CrowMaster and
    // clears the master's reference back to itself.
    Set(AI_InstanceOfObject(master), scripts::CrowMaster::mo_CrowManager, manager);
    Set(Self(), mo_CrowMaster, RefOf(master));
    Set(Self(), mi_Flags, kEngaged);

    AI_RaiseEvent(managerObject, kEventRemoval);

    for (OBJ_GameObject* crow : {crows[0], crows[1], free})
    {
        EXPECT_EQ(Get(AI_InstanceOfObject(crow), Crow::mo_Manager), kNoObject);
    }
    EXPECT_EQ(Get(AI_InstanceOfObject(master), scripts::CrowMaster::mo_CrowManager), kNoObject)
        << "the master forgets it";
    // The whole word is compared, so kEngaged must be gone, and the timer at 0 leaves no delay
    // before the end.
    EXPECT_EQ(Get(Self(), mi_Flags), kEnding);
    EXPECT_EQ(Get(Self(), mf_EndTimer), 0.0f);
}

TEST_F(CrowManagerTest, TheEndWaitsThenDestroysEveryCrowAndFinishesTheFlock)
{
    Flock(2);
    OBJ_GameObject* free = NewCrow();
    SetAt(Self(), mao_FreeCrows, 0, RefOf(free));
    Set(Self(), mi_FreeCrowCount, 1);
    Set(Self(), mi_Flags, kEngaged | kSpawned);

    fn_End(manager, 0.1f);
    // kEnding takes the place of kEngaged, while kSpawned stays until the flock is finished.
    EXPECT_EQ(Get(Self(), mi_Flags), kEnding | kSpawned);
    // After 0.05 of the 0.1 delay the crows still live. Three more frames bring the time to 0.2,
    // well past it.
    Frame(0.05f);
    EXPECT_TRUE(IsLive(crows[0]));
    Frames(3, 0.05f);

    for (OBJ_GameObject* crow : {crows[0], crows[1], free})
    {
        EXPECT_FALSE(IsLive(crow));
    }
    // Compared as a whole: kEnding and kSpawned are both gone once the crows are destroyed.
    EXPECT_EQ(Get(Self(), mi_Flags), kIdle | kFinished);
    EXPECT_EQ(Get(Self(), mf_EndTimer), 0.0f);
}

TEST_F(CrowManagerTest, TheEndBehaviourWithoutTheEndingBitOnlyClearsThePathNodes)
{
    Flock(1);
    // Any valid reference will do here; the crow only gives the procedure something to clear.
    Set(Self(), mo_PathNode, RefOf(crows[0]));
    Set(Self(), mi_Flags, kEngaged);
    // The timer has already run out, so the absent kEnding bit is all that keeps the crow alive.
    Set(Self(), mf_EndTimer, 0.0f);
    AI_ProcedureScope scope(managerObject, Self());
    EXPECT_EQ(bhv_End(), kGoOn);
    EXPECT_EQ(Get(Self(), mo_PathNode), kNoObject);
    EXPECT_TRUE(IsLive(crows[0]));
    EXPECT_EQ(Get(Self(), mi_Flags), kEngaged);
}

TEST_F(CrowManagerTest, TheSavedWordsHoldTheCountsAndTheEngagement)
{
    constexpr std::int32_t kKey = 0x77;
    AI_InstRec_Reset(true);
    Flock(3);
    Set(Self(), mi_KilledCount, 2);
    Set(Self(), mi_SpawnMode, 1);
    Set(Self(), mi_LaunchPattern, 1);
    // With the key at -1 the save must leave no record under kKey, which the first lookup below
    // confirms.
    Set(Self(), mi_SaveKey, -1);
    fn_SaveState(manager);
    // The record procedures work for the current instance.
    AI_ProcedureScope scope(managerObject, Self());
    EXPECT_EQ(AI_InstRec_Find(kKey), 0);

    Set(Self(), mi_SaveKey, kKey);
    Set(Self(), mi_Flags, kEngaged);
    fn_SaveState(manager);
    // The lookup also chooses the record that the GetWord calls read, since they take no key. It
    // is fatal because the words mean nothing without a record.
    ASSERT_NE(AI_InstRec_Find(kKey), 0);
    // Word 0 is the killed count and word 1 the flock's count; word 4 carries the engagement.
    EXPECT_EQ(AI_InstRec_GetWord(0), 2);
    EXPECT_EQ(AI_InstRec_GetWord(1), 3);
    EXPECT_EQ(AI_InstRec_GetWord(2), 1);
    EXPECT_EQ(AI_InstRec_GetWord(3), 1);
    EXPECT_EQ(AI_InstRec_GetWord(4), 0x10000000);

    // Word 4 stays as it was once the flock is no longer engaged.
    Set(Self(), mi_Flags, kIdle);
    // A new killed count proves that the second save did write, so the unchanged word 4 was kept
    // on purpose and not just left by a skipped save.
    Set(Self(), mi_KilledCount, 3);
    fn_SaveState(manager);
    ASSERT_NE(AI_InstRec_Find(kKey), 0);
    EXPECT_EQ(AI_InstRec_GetWord(0), 3);
    EXPECT_EQ(AI_InstRec_GetWord(4), 0x10000000);
}

TEST_F(CrowManagerTest, TheRoundRobinVisitsOneEmptyPositionPerCycle)
{
    Flock(2);
    std::vector<std::int32_t> indices;
    std::vector<OBJ_GameObject*> picked;
    AI_ProcedureScope scope(managerObject, Self());
    // Two crows give a cycle of three positions, 0 to 2, and six frames make two cycles. The index
    // moves before the pick, so the first frame visits 1; position 2 lies behind the last crow and
    // yields null.
    for (int i = 0; i < 6; ++i)
    {
        bhv_Frame();
        indices.push_back(Get(Self(), mi_UpdateIndex));
        picked.push_back(ObjectOf(Get(Self(), mo_UpdateChild)));
    }
    EXPECT_EQ(indices, (std::vector<std::int32_t>{1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(picked, (std::vector<OBJ_GameObject*>{crows[1], nullptr, crows[0], crows[1], nullptr, crows[0]}));
    // Every frame tells the crows who leads and stores their pose.
    EXPECT_EQ(Get(AI_InstanceOfObject(crows[0]), Crow::mi_IsLeader), 1);
    EXPECT_EQ(Get(AI_InstanceOfObject(crows[1]), Crow::mi_IsLeader), 0);
    EXPECT_EQ(Get(Self(), mo_Target), kMainActor);
}

TEST_F(CrowManagerTest, OnlyTheFirstArrivalOfAFreeRunEndsIt)
{
    // The receiver takes the master's place and records the messages sent to it.
    OBJ_GameObject* master = Receiver();
    Set(Self(), mo_CrowMaster, RefOf(master));
    OBJ_GameObject* free = NewCrow();
    SetAt(Self(), mao_FreeCrows, 0, RefOf(free));
    Set(Self(), mi_FreeCrowCount, 1);
    // The running path is the state that the first arrival ends; the second finds it at 0.
    Set(Self(), mi_PathRunning, 1);

    fn_FreeCrow_Arrived(manager, RefOf(free));
    fn_FreeCrow_Arrived(manager, RefOf(free));

    // Each call is counted, even for the same crow, but only the first ends the run.
    EXPECT_EQ(Get(Self(), mi_FreeCrowsArrived), 2);
    EXPECT_EQ(Get(Self(), mi_PathRunning), 0);
    EXPECT_EQ(Get(Self(), mf_EndTimer), 0.5f);
    // The message is delivered by a frame, so one must run before the record is read.
    Frame();
    // One message for two arrivals; fatal because entry 0 is read next.
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].message.id, 2);
    EXPECT_EQ(Received()[0].message.i1, 303);
    EXPECT_EQ(Received()[0].message.sender, manager);
}

} // namespace crowmanager_test

namespace crowmanager_test
{

TEST_F(CrowManagerTest, TheAttackSendsTheLeaderToStrikeAndTheOthersIntoTheFlockOnce)
{
    Flock(3);
    Set(Self(), mi_ChildrenLaunched, 1);
    AI_ProcedureScope scope(managerObject, Self());

    EXPECT_EQ(bhv_Attack(), kGoOn);

    // The mask leaves the other flag bits out of the comparison.
    EXPECT_EQ(Get(Self(), mi_Flags) & 0xF000, kAttackStarted);
    EXPECT_EQ(Get(Self(), mi_ChildrenLaunched), 0);
    // Mode and sub-state per crow: the leader in entry 0 gets 3 and 301, the followers 2 and 204.
    const std::int32_t expected[][2] = {{3, 301}, {2, 204}, {2, 204}};
    for (int i = 0; i < 3; ++i)
    {
        AI_Instance* crow = AI_InstanceOfObject(crows[i]);
        EXPECT_EQ(Get(crow, Crow::mi_Mode), expected[i][0]) << i;
        EXPECT_EQ(Get(crow, Crow::mi_SubState), expected[i][1]) << i;
    }
    EXPECT_EQ(Get(AI_InstanceOfObject(crows[0]), Crow::mi_Attacker), 1);

    // Once started, the attack sends no one again.
    Set(AI_InstanceOfObject(crows[1]), Crow::mi_Mode, 5);
    bhv_Attack();
    EXPECT_EQ(Get(AI_InstanceOfObject(crows[1]), Crow::mi_Mode), 5);
}

} // namespace crowmanager_test
