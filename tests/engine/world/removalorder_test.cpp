/*
 * Checks the order in which objects and worlds are taken down, by hooking the loader's yield
 * points and writing down each call as a line of text. The hook is a plain function, so it reaches
 * the running test's journal through a global that the fixture sets before installing the hook and
 * clears after taking it out. For a removal under observation the line also tells which links to
 * the object still stand at that moment. A last test, without the hook, covers the setup after
 * loading and the move of an object between worlds. Allocation balances check that the teardown
 * gives back what was taken.
 */
#include "engine/ai/aiinstance.h"
#include "engine/loading/handles.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loaderhooks.h"
#include "engine/world/dynamicloading.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/soundlistener.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace removalorder_test
{
// What the streaming yield points saw, in order.
struct YieldJournal
{
    // One entry per yield, such as "WOR_World_Close 1"; the state words follow only while an
    // object is being watched.
    std::vector<std::string> steps;
    // Checked at each yield point of a removal.
    OBJ_GameObject* removing = nullptr;
    LOA_Handle* handle = nullptr;
};
YieldJournal* g_journal = nullptr;

// Runs in the middle of a removal and reads the object's matrices directly, so the watched object
// must still be allocated at each of its yield points. With no object set, only the name and
// number are stored.
void RecordYield(const char* name, std::uint32_t number, std::uint32_t)
{
    std::string step = std::string(name) + " " + std::to_string(number);
    if (g_journal->removing && std::string(name) == "OBJ_GameObject_Remove")
    {
        void* address = nullptr;
        LOA_GetHandleAddress(g_journal->handle, &address);
        // The listener and the AI slots are reset before the first yield point; the loader forgets the
        // object only after the last; the matrix block is still there at yield point 3.
        step += SNDG_GetListener()->GetActor() == nullptr ? " listener-reset" : " listener-set";
        step += AI_Glob_GetObject(1) == nullptr ? " slot-reset" : " slot-set";
        step += address == g_journal->removing ? " known" : " forgotten";
        step += g_journal->removing->matrices ? " matrices" : " no-matrices";
    }
    g_journal->steps.push_back(step);
}

class YieldPoints : public testing::Test
{
protected:
    void SetUp() override
    {
        g_journal = &journal;
        LOA_EngineHooks hooks{};
        hooks.yieldPoint = RecordYield;
        LOA_SetEngineHooks(hooks);
        LOA_SpeedModeEnabled = 1;
    }
    void TearDown() override
    {
        // The hooks go before the journal pointer is cleared, because RecordYield uses that
        // pointer without a null check.
        LOA_SpeedModeEnabled = 0;
        LOA_SetEngineHooks(LOA_EngineHooks{});
        g_journal = nullptr;
    }

    YieldJournal journal;
};

TEST_F(YieldPoints, RemovalPassesItsStepsInOrder)
{
    AllocBalance balance;
    OBJ_GameObject* object = OBJ_GameObject_Create(0x1000 | 0x4000);
    // The object is made the listener's actor and put in AI slot 1 so that the removal has both
    // links to undo; RecordYield reports on the two.
    SNDG_CreateListener(nullptr)->SetActor(object, 1.0f, 1.0f);
    AI_Glob_SetObject(object, 1);
    journal.removing = object;
    // The handle is taken while the object is alive and kept past its removal, so the loader can
    // be asked at each yield point, and afterwards, whether it still knows the object.
    journal.handle = LOA_GetHandleFromAddress(object);
    OBJ_GameObject_Remove(object, 1);
    SNDG_FreeListener();
    const std::string state = " listener-reset slot-reset known matrices";
    EXPECT_EQ(journal.steps,
              (std::vector<std::string>{"OBJ_GameObject_Remove 0" + state, "OBJ_GameObject_Remove 1" + state,
                                        "OBJ_GameObject_Remove 2" + state, "OBJ_GameObject_Remove 3" + state}));
    // Starts out as the old address, so the null expected below can only come from the lookup.
    void* address = object;
    LOA_GetHandleAddress(journal.handle, &address);
    EXPECT_EQ(address, nullptr);
    LOA_ReleaseHandle(journal.handle);
    journal.steps.clear();
    // The object is gone, so the hook must not look at it again. The removal that follows passes 0
    // as its second argument and is expected not to yield at all, where 1 gave four yields.
    journal.removing = nullptr;
    OBJ_GameObject_Remove(OBJ_GameObject_Create(0), 0);
    EXPECT_TRUE(journal.steps.empty());
    EXPECT_TRUE(balance.AtStart());
}

// Closing the world yields four times in every row. The removal of the object inside it adds its
// own four, between close steps 2 and 3, only when there is a loader and its switch is on.
TEST_F(YieldPoints, WorldCloseYieldsAroundItsStepsAndRemovalsYieldWithBothSwitches)
{
    struct Row
    {
        const char* name;
        bool loader;
        bool secondSwitch;
        bool removalYields;
    };
    const Row rows[] = {
        {"no loader", false, true, false},
        {"a loader with both switches set", true, true, true},
        {"the second switch held off", true, false, false},
    };
    const std::vector<std::string> removal = {"OBJ_GameObject_Remove 0", "OBJ_GameObject_Remove 1",
                                              "OBJ_GameObject_Remove 2", "OBJ_GameObject_Remove 3"};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        journal.steps.clear();
        if (row.loader)
        {
            WOR_CreateLoader(nullptr);
            ASSERT_NE(g_DynamicLoading, nullptr);
            g_DynamicLoading->SetYieldSwitch(row.secondSwitch);
        }
        // Taken after the loader is created, since the loader is destroyed only after the balance
        // is checked.
        AllocBalance balance;
        WOR_World* world = WOR_World_New();
        WOR_World_Init(world, 4, false);
        WOR_AddObject(world, OBJ_GameObject_Create(0), 0);
        WOR_World_Destroy(world);
        EXPECT_TRUE(balance.AtStart());
        // Copied before the loader is destroyed, so that only yields from the world's teardown are
        // compared.
        const std::vector<std::string> steps = journal.steps;
        DynamicLoading::Destroy(g_DynamicLoading);
        g_DynamicLoading = nullptr;
        std::vector<std::string> expected = {"WOR_World_Close 1", "WOR_World_Close 2"};
        if (row.removalYields)
        {
            expected.insert(expected.end(), removal.begin(), removal.end());
        }
        expected.insert(expected.end(), {"WOR_World_Close 3", "WOR_World_Close 4"});
        EXPECT_EQ(steps, expected);
    }
}

// The tracks must end up resolved with one use counted. An object created with 0x20000 must change
// tables along with its world pointer, while one without it changes only the pointer.
TEST(ObjectPasses, InitAfterLoadAttachesTheTracksAndWorldChangeMovesGeneratedObjects)
{
    AllocBalance balance;
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x2000000 | 0x1000 | 0x2);
    object->extended->eventTracks = EVE_CreateEmptyTrackSet();
    object->extended->eventTracks->list->useCount = 0; // as a loaded list is: the attach counts its use
    OBJ_InitAfterLoad(object);
    EXPECT_EQ(object->extended->eventTracks->list->useCount, 1);
    EXPECT_TRUE(object->extended->eventTracks->list->flags & EVE_LF_RESOLVED);

    WOR_World* first = WOR_World_New();
    WOR_World* second = WOR_World_New();
    WOR_World_Init(first, 4, false);
    WOR_World_Init(second, 4, false);
    OBJ_GameObject* generated = OBJ_GameObject_Create(0x20000);
    OBJ_GameObject* other = OBJ_GameObject_Create(0);
    // World pointer and table entry are set by hand, as the two things the move has to keep in
    // step.
    generated->world = first;
    WOR_Table_Push(&first->allObjects, generated);
    other->world = second;
    OBJ_SetWorldFromObject(generated, other);
    EXPECT_EQ(generated->world, second);
    EXPECT_FALSE(WOR_Table_Contains(&first->allObjects, generated));
    EXPECT_TRUE(WOR_Table_Contains(&second->allObjects, generated));
    // This object lacks 0x20000, so it takes the new world but must not appear in that world's
    // table.
    OBJ_SetWorldFromObject(object, other);
    EXPECT_EQ(object->world, second);
    EXPECT_FALSE(WOR_Table_Contains(&second->allObjects, object));
    // Destroying a world also removes the objects in it, as the test above relies on, so this one
    // leaves the table before it is removed by hand.
    WOR_Table_Remove(&second->allObjects, generated);
    for (OBJ_GameObject* o : {object, generated, other})
    {
        OBJ_GameObject_Remove(o, 0);
    }
    WOR_World_Destroy(first);
    WOR_World_Destroy(second);
    EXPECT_TRUE(balance.AtStart());
}

} // namespace removalorder_test
