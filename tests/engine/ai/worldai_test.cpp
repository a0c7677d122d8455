// The world passes and the engine's init events over objects whose AI instances run compiled functions
// that count what ran and change the world's tables.
#include "engine/ai/aicontext.h"
#include "engine/ai/airun.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/passjournal.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "tests/support/ai_run_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace worldai_test
{
// Compiled AI functions take no arguments, so they report to the tests through these globals,
// which TearDown resets for the next test.
int g_trackRuns = 0;
std::vector<std::string> g_events;
// Keyed by address, so a stale entry could give its name to a later object created at the same
// place. Looking up an unnamed object adds an empty name.
std::map<const OBJ_GameObject*, std::string> g_names;

int CountRun()
{
    ++g_trackRuns;
    return AI_kCompiledResult;
}

int Event2()
{
    g_events.push_back("2 " + g_names[AI_CurObject]);
    return AI_kCompiledResult;
}

class WorldAi : public AiRunTest
{
protected:
    void TearDown() override
    {
        // The engine's globals and the logs are put back before the base fixture's TearDown runs.
        ENG_LoopRunning = 0;
        WOR_CurrentWorld = nullptr;
        g_trackRuns = 0;
        g_events.clear();
        g_names.clear();
        AiRunTest::TearDown();
    }
};

// Both rows expect a single track run, so the extra hierarchy pass (3 instead of 2) comes from
// event 2 and not from a second AI run.
TEST_F(WorldAi, TheUpdatePassRunsTheWorldsAiAndOnceMoreTheHierarchyWhenEvent2Ran)
{
    struct Row
    {
        bool event2;
        int hierarchyPasses;
    };
    ENG_LoopRunning = 1;
    for (const Row& row : {Row{false, 2}, Row{true, 3}})
    {
        AI_Instance* instance = Tracks({Compiled(CountRun)});
        if (row.event2)
        {
            // The position in the list is the event number: two null entries put Event2 in slot 2.
            Events(instance, {nullptr, nullptr, Compiled(Event2)});
        }
        OBJ_GameObject* object = Object(instance);
        g_names[object] = "object";
        WOR_Table_Push(&World()->ai, object);
        // A new object's pass bits match a world whose counters start at 0.
        std::fill(std::begin(World()->passCounters), std::end(World()->passCounters), 0u);
        g_trackRuns = 0;
        std::vector<std::string> calls;
        ENG_Journal_Open(&calls);
        WOR_UpdatePass(World());
        // Closes the journal while calls, a local of this loop turn, still exists.
        ENG_Journal_Open(nullptr);
        EXPECT_EQ(g_trackRuns, 1) << row.event2;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "OBJ_UpdateHierarchyPass"), row.hierarchyPasses) << row.event2;
        EXPECT_EQ(g_events, row.event2 ? std::vector<std::string>{"2 object"} : std::vector<std::string>{});
        EXPECT_EQ(ENG_AIRunning, 0);
        // Without this the second row would also run the first row's instance and count two track
        // runs.
        WOR_Table_Remove(&World()->ai, object);
        g_events.clear();
    }
}

WOR_World* g_world = nullptr;
OBJ_GameObject* g_doomed = nullptr;
std::vector<OBJ_GameObject*>* g_fixtureObjects = nullptr;
// Added to the three objects already in the table while ENG_RunInitEvents is still walking it.
constexpr int kSpawned = 40;

// Event 5 of the first object spawns enough objects to move the table, and removes a later object.
int Event5()
{
    g_events.push_back("5 " + g_names[AI_CurObject]);
    if (g_names[AI_CurObject] != "a")
    {
        return AI_kCompiledResult;
    }
    for (int i = 0; i < kSpawned; ++i)
    {
        OBJ_GameObject* spawned = OBJ_GameObject_Create(OBJ_ID_GENERATED);
        spawned->world = g_world;
        WOR_Table_Push(&g_world->allObjects, spawned);
    }
    // The exchange leaves null behind, so the removal happens once even if this event were to run
    // again for the first object.
    if (OBJ_GameObject* doomed = std::exchange(g_doomed, nullptr))
    {
        WOR_Table_Remove(&g_world->allObjects, doomed);
        // The fixture must forget the object too, or it would remove it a second time at teardown.
        std::erase(*g_fixtureObjects, doomed);
        // Cleared first, so the removal finds no AI instance on the object.
        doomed->extended->ai = nullptr;
        OBJ_GameObject_Remove(doomed, 0);
    }
    return AI_kCompiledResult;
}

int Event4()
{
    g_events.push_back("4 " + g_names[AI_CurObject]);
    return AI_kCompiledResult;
}

// Event 5 goes to the objects before event 4 goes to any of them. Object "c" is removed during the
// event 5 of "a", before its own turn, so it appears in neither round.
TEST_F(WorldAi, InitEventsWalkTablesThatTheEventsChange)
{
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    g_world = World();
    // The list stores plain pointers, so the world goes in under a cast to the object type.
    LST_PushObject(&ENG_LoadedWorlds, reinterpret_cast<OBJ_GameObject*>(g_world));
    g_fixtureObjects = &m_objects;
    std::vector<OBJ_GameObject*> objects;
    for (const char* name : {"a", "b", "c"})
    {
        AI_Instance* instance = Tracks({});
        Events(instance, {nullptr, nullptr, nullptr, nullptr, Compiled(Event4), Compiled(Event5)});
        OBJ_GameObject* object = Object(instance, OBJ_ID_AI);
        object->world = g_world;
        g_names[object] = name;
        WOR_Table_Push(&g_world->allObjects, object);
        objects.push_back(object);
    }
    // This is "c", which comes after the object whose event removes it.
    g_doomed = objects[2];
    ENG_InitEventsPending = 1;
    const std::int32_t loopRunning = ENG_LoopRunning;
    ENG_RunInitEvents();
    EXPECT_EQ(ENG_LoopRunning, loopRunning);
    EXPECT_EQ(g_events, (std::vector<std::string>{"5 a", "5 b", "4 a", "4 b"}));
    // Three objects less the doomed one, plus the 40 spawned: 42.
    EXPECT_EQ(WOR_Table_Count(&g_world->allObjects), 2u + kSpawned);
    ENG_InitEventsPending = 0;
    // The fixture removes its objects; the world removes the spawned ones.
    WOR_Table_Remove(&g_world->allObjects, objects[0]);
    WOR_Table_Remove(&g_world->allObjects, objects[1]);
    MEM_PairArray_Free(&ENG_LoadedWorlds);
    g_world = nullptr;
    g_fixtureObjects = nullptr;
}

} // namespace worldai_test
