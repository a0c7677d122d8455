#include "scripts/enemies/coordination/crowmanager.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aiinstrec.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "engine/collision/colvec.h"
#include "engine/world/engglobals.h"
#include "engine/world/world.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "scripts/kit/vars.h"
#include "tests/scripts/enemies/coordination/crowmanager_fixture.h"
#include "tests/support/link_network.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace scripts;
using crow_fixture::CrowFlockTest;

namespace crowmanager_flock_test
{
using namespace scripts::CrowManager;

bool IsLive(OBJ_GameObject* object)
{
    return object && !AI_Obj_WasDestroyed(object);
}

TEST_F(CrowFlockTest, AnEngagementSpawnsACrowAtEachSlotLocationWithTheFirstLeading)
{
    Engage();

    ASSERT_EQ(Get(Self(), mi_ChildCount), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        OBJ_GameObject* crow = Child(i);
        ASSERT_TRUE(IsLive(crow));
        EXPECT_NE(crow, crowTemplate);
        const MATH_Vector at = PositionOf(RefOf(crow));
        EXPECT_FLOAT_EQ(at.x, slots[i].x);
        EXPECT_FLOAT_EQ(at.y, slots[i].y);
        AI_Instance* block = AI_InstanceOfObject(crow);
        EXPECT_EQ(Get(block, Crow::mi_Slot), i);
        EXPECT_EQ(Get(block, Crow::mi_IsLeader), i == 0 ? 1 : 0);
        EXPECT_EQ(Get(block, Crow::mo_Manager), manager);
        // The first crow's command came before the spawn mode set the perch command for the next.
        EXPECT_EQ(Get(block, Crow::mi_Mode), i == 0 ? 0 : 1);
    }
    EXPECT_EQ(Get(Self(), mi_Flags) & (kIdle | kEngaged | kSpawned), kEngaged | kSpawned);
    EXPECT_EQ(Get(Self(), mi_SpawnedTotal), 3);
    EXPECT_EQ(Get(Self(), mi_LaunchCommand), 4);
    EXPECT_EQ(Get(Self(), mo_PathGoal), kMainActor);

    // A second 110 while engaged spawns nothing more.
    Send(managerObject, sender, 110);
    Frames(2);
    EXPECT_EQ(Get(Self(), mi_SpawnedTotal), 3);
}

TEST_F(CrowFlockTest, TheEscapeSendsTheCrowsThroughTheCameraAndEndsWhenTheirCentreArrives)
{
    Engage();
    // The escape point is taken from where the leader is when 111 arrives; it flies off in that frame.
    const MATH_Vector leader = PositionOf(RefOf(Child(0)));
    Send(managerObject, sender, 111);
    Frame();

    const MATH_Vector raised{0.0f, -20.0f, 2.35f};
    const MATH_Vector toward = COL_Sub(raised, leader);
    const MATH_Vector expected = COL_Add(raised, COL_Mul(toward, 10.0f / COL_Length(toward)));
    const MATH_Vector target = Get(Self(), mv_EscapeTarget);
    EXPECT_NEAR(target.x, expected.x, 1e-4f);
    EXPECT_NEAR(target.y, expected.y, 1e-4f);
    EXPECT_NEAR(target.z, expected.z, 1e-4f);
    Frame();
    for (int i = 0; i < 3; ++i)
    {
        AI_Instance* block = AI_InstanceOfObject(Child(i));
        EXPECT_EQ(Get(block, Crow::mi_SubState), 305);
        EXPECT_EQ(Get(block, Crow::mv_Destination).y, target.y);
    }
    Frames(3);
    EXPECT_EQ(Get(Self(), mi_Flags) & kEnding, 0);

    std::vector<OBJ_GameObject*> crows = {Child(0), Child(1), Child(2)};
    for (OBJ_GameObject* crow : crows)
    {
        AI_Obj_SetPosition(crow, COL_Add(target, MATH_Vector{0.5f, 0.0f, 0.0f}));
    }
    Frames(3);

    for (OBJ_GameObject* crow : crows)
    {
        EXPECT_FALSE(IsLive(crow));
    }
    EXPECT_EQ(Get(Self(), mi_Flags) & (kIdle | kFinished | kEngaged), kIdle | kFinished);
}

TEST_F(CrowFlockTest, AnEscapeWithoutCrowsEndsTheFlockAtOnceAndDestroysTheFreeCrows)
{
    Set(Self(), mi_Flags, kEngaged);
    OBJ_GameObject* free = Actor(Crow::kModel, false);
    SetAt(Self(), mao_FreeCrows, 0, RefOf(free));
    Set(Self(), mi_FreeCrowCount, 1);
    Set(Self(), mo_PathNode, RefOf(sender));

    Send(managerObject, sender, 111);
    Frames(2);

    EXPECT_FALSE(IsLive(free));
    EXPECT_EQ(Get(Self(), mo_PathNode), kNoObject);
    EXPECT_EQ(Get(Self(), mi_Flags) & (kIdle | kFinished), kIdle | kFinished);
}

TEST_F(CrowFlockTest, TheNodeAndListenerMessagesWaitForNoRunAndAnEngagedFlock)
{
    OBJ_GameObject* node = Plain();
    struct Case
    {
        const char* name;
        std::int32_t flags;
        std::int32_t running;
        std::int32_t parameter;
        ObjRef expectedNode;
        ObjRef expectedListener;
    };
    const Case cases[] = {
        {"node, engaged", kEngaged, 0, 10, RefOf(node), kNoObject},
        {"node, ending", kEngaged | kEnding, 0, 10, kNoObject, kNoObject},
        {"node, idle", kIdle, 0, 10, kNoObject, kNoObject},
        {"node during a run", kEngaged, 1, 10, RefOf(sender), kNoObject},
        {"listener", kIdle, 0, 11, RefOf(sender), RefOf(node)},
        {"listener during a run", kIdle, 1, 11, RefOf(sender), kNoObject},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Set(Self(), mi_Flags, c.flags);
        Set(Self(), mi_PathRunning, c.running);
        Set(Self(), mo_PathNode, RefOf(sender));
        Set(Self(), mo_PathListener, kNoObject);
        AI_Message m{};
        m.id = 2;
        m.i1 = c.parameter;
        m.object = RefOf(node);
        m.sender = RefOf(sender);
        AI_Msg_Send(managerObject, &m);
        Frame();
        EXPECT_EQ(Get(Self(), mo_PathNode), c.expectedNode);
        EXPECT_EQ(Get(Self(), mo_PathListener), c.expectedListener);
    }
}

TEST_F(CrowFlockTest, TheLoadTakesTheWordsBackAndSpawnsAgainOrEnds)
{
    constexpr std::int32_t kKey = 0x91;
    struct Case
    {
        const char* name;
        std::int32_t mode;
        std::int32_t word4;
        std::int32_t expectedChildren;
        std::int32_t expectedSpawnCount;
        std::int32_t expectedFlags; // of kEngaged and kEnding
    };
    // The saved flock had two crows; a spawn again makes them the number to create.
    const Case cases[] = {
        {"engaged, own spawn", 0, 0x10000000, 0, 2, kEngaged},
        {"engaged, master's positions", 2, 0x10000000, 2, 3, 0},
        {"not engaged", 0, 0, 2, 3, kEnding},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AI_InstRec_Reset(true);
        {
            AI_ProcedureScope scope(managerObject, Self());
            AI_InstRec_AttachExtended(kKey);
            AI_InstRec_SetWord(0, 4);
            AI_InstRec_SetWord(1, 2);
            AI_InstRec_SetWord(2, c.mode);
            AI_InstRec_SetWord(3, 1);
            AI_InstRec_SetWord(4, c.word4);
        }
        Set(Self(), mi_SaveKey, kKey);
        Set(Self(), mi_Flags, kIdle);
        Set(Self(), mi_SpawnCount, 3);

        fn_LoadState(manager);

        EXPECT_EQ(Get(Self(), mi_KilledCount), 4);
        EXPECT_EQ(Get(Self(), mi_SpawnMode), c.mode);
        EXPECT_EQ(Get(Self(), mi_LaunchPattern), 1);
        EXPECT_EQ(Get(Self(), mi_Flags) & (kEngaged | kEnding), c.expectedFlags);
        EXPECT_EQ(Get(Self(), mi_ChildCount), c.expectedChildren);
        EXPECT_EQ(Get(Self(), mi_SpawnCount), c.expectedSpawnCount);
    }
}

} // namespace crowmanager_flock_test

namespace crowmanager_flock_test
{

// An engaged flock ordered by its master to run free with two crows, made at (0, 5, 1) and (1, 5, 1).
class CrowFreeRunTest : public CrowFlockTest
{
protected:
    void LaunchFreeRun()
    {
        Set(Self(), mi_Flags, kEngaged);
        Set(Self(), mi_LaunchCommand, 2);
        Set(Self(), mi_SpawnCount, 2);
        for (std::int32_t i = 0; i < 2; ++i)
        {
            SetAt(Self(), mav_SlotPositions, i, MATH_Vector{static_cast<float>(i), 5.0f, 1.0f});
        }
        fn_Launch(manager, 1);
        Frame();
    }
};

TEST_F(CrowFreeRunTest, AFreeRunWithoutNodesMakesItsCrowsAndEndsWhenTheyLeaveTheScreen)
{
    LaunchFreeRun();

    ASSERT_EQ(Get(Self(), mi_FreeCrowCount), 2);
    const ObjRef leader = GetAt(Self(), mao_FreeCrows, 0);
    AI_Instance* block = InstanceOf(leader);
    EXPECT_EQ(Get(block, Crow::mi_IsLeader), 1);
    // No node path: the leader heads for the escape point past the camera.
    const MATH_Vector escape = Get(Self(), mv_EscapeTarget);
    EXPECT_EQ(Get(block, Crow::mv_Destination).y, escape.y);
    // No view shows the flock's centre, so the first frame's arrival ends the run half a second on.
    EXPECT_EQ(Get(Self(), mi_FreeCrowsArrived), 1);
    OBJ_GameObject* crows[] = {ObjectOf(leader), ObjectOf(GetAt(Self(), mao_FreeCrows, 1))};
    Frames(40);
    for (OBJ_GameObject* crow : crows)
    {
        EXPECT_TRUE(AI_Obj_WasDestroyed(crow));
    }
    EXPECT_EQ(Get(Self(), mi_FreeCrowsArrived), 0);
    // The destroyed crows stay listed until the main loop's end of frame removes them: their removal hands
    // their places back, so that the next run can make its crows again.
    AI_Obj_ClearDestroyedList();
    EXPECT_EQ(Get(Self(), mi_FreeCrowCount), 0);
    for (std::uint32_t i = 0; i < kFreeCrows; ++i)
    {
        EXPECT_EQ(GetAt(Self(), mao_FreeCrows, i), kNoObject) << i;
    }
}

TEST_F(CrowFreeRunTest, AFreeRunAlongNodesTellsItsListenerAndEndsAtTheLastNode)
{
    // The path's first node holds the network: it links to one last node, which links nowhere.
    OBJ_GameObject* last = NetNode(10.0f, 5.0f, 1.0f);
    OBJ_GameObject* first = Actor(NetManager::kModel, false);
    AI_Obj_SetPosition(first, {0.0f, 5.0f, 1.0f});
    LST_Pair* network = NetNewNetwork(first);
    NetSetLinks(first, {{network, {{last}}}});
    AI_RaiseEvent(first, kEventInit);
    AI_RaiseEvent(first, kEventStart);
    OBJ_GameObject* listener = Receiver();
    for (const auto node : {mo_PathFirstNode, mo_PathNode, mo_PathPreviousNode})
    {
        Set(Self(), node, RefOf(first));
    }
    Set(Self(), mo_PathListener, RefOf(listener));
    LaunchFreeRun();

    // The leader is made on the first node: the listener hears the start and the leader heads on.
    ASSERT_EQ(Get(Self(), mi_FreeCrowCount), 2);
    const ObjRef leader = GetAt(Self(), mao_FreeCrows, 0);
    EXPECT_EQ(Get(InstanceOf(leader), Crow::mv_Destination).x, 10.0f);
    EXPECT_EQ(Get(Self(), mo_PathNode), RefOf(last));
    EXPECT_EQ(Get(Self(), mo_PathPreviousNode), RefOf(first));
    EXPECT_EQ(Get(Self(), mi_PathRunning), 1);
    EXPECT_EQ(Get(Self(), mi_FreeCrowsArrived), 0);
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].message.id, 110);

    // Short of the last node the run goes on.
    AI_Obj_SetPosition(ObjectOf(leader), {7.0f, 5.0f, 1.0f});
    Frame();
    EXPECT_EQ(Get(Self(), mi_FreeCrowsArrived), 0);
    EXPECT_EQ(Received().size(), 1u);

    // At the last node, with no node after it, the leader's arrival ends the run; the listener hears
    // the end later.
    AI_Obj_SetPosition(ObjectOf(leader), {10.0f, 5.0f, 1.0f});
    Frame();
    EXPECT_EQ(Get(Self(), mi_FreeCrowsArrived), 1);
    EXPECT_EQ(Get(Self(), mo_PathNode), kNoObject);
    EXPECT_EQ(Get(Self(), mi_PathRunning), 0);
    EXPECT_EQ(Received().size(), 1u);
    Frames(3 * 60);
    ASSERT_EQ(Received().size(), 2u);
    EXPECT_EQ(Received()[1].message.id, 111);
    AI_Obj_ClearDestroyedList();
    EXPECT_EQ(Get(Self(), mi_FreeCrowCount), 0);
    OBJ_GameObject_Remove(last, 0);
    MEM_Free(network);
}

} // namespace crowmanager_flock_test
