// The instance runner, the world's AI pass and events, with compiled stand-in functions that record
// what ran and return the codes a row asks for.
#include "engine/ai/aicontext.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiload.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "tests/support/ai_run_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace tvm_tools;

namespace airun_test
{
std::vector<std::string> g_log;
std::vector<int> g_codes; // codes the next runs return, first first; 1000 once used up

int Next()
{
    if (g_codes.empty())
    {
        return AI_kCompiledResult;
    }
    const int code = g_codes.front();
    g_codes.erase(g_codes.begin());
    return code;
}

// Takes its result from the queue, while Track1 has a fixed one, so a queued code affects track 0
// alone.
int Track0()
{
    g_log.push_back("t0");
    return Next();
}
int Track1()
{
    g_log.push_back("t1");
    return AI_kCompiledResult;
}
// Asks for a rerun every time, so only the runner's own cap can end it.
int Always5()
{
    g_log.push_back("5");
    return 5;
}
std::map<const OBJ_GameObject*, std::string> g_names;
int NamedRun()
{
    // Looks the name up by the current object, so the log also shows that the runner had set that
    // object before calling.
    g_log.push_back(g_names[AI_CurObject]);
    return Next();
}

class RunTest : public AiRunTest
{
protected:
    // The log, the codes and the names are globals shared by all tests here. A code left in the
    // queue would become the result of some later test's first run.
    void TearDown() override
    {
        g_log.clear();
        g_codes.clear();
        g_names.clear();
        AiRunTest::TearDown();
    }
};

TEST_F(RunTest, ResultCodeTable)
{
    struct Row
    {
        int code;
        bool cursorKept;
        bool laterTracksRun;
        int returned;
    };
    // Codes 0 and 6 keep the cursor and the others send it back to the start. Codes 1, 3 and 6
    // hold back the later tracks, and only 3 makes the runner return 0.
    const Row rows[] = {
        {0, true, true, 1},  {1, false, false, 1}, {2, false, true, 1},    {3, false, false, 0},
        {4, false, true, 1}, {6, true, false, 1},  {1000, false, true, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.code);
        AI_Function* f0 = Compiled(Track0);
        AI_Instance* instance = Tracks({f0, Compiled(Track1)});
        // The cursor is moved off the first node, because a reset to the start could not be told
        // from a kept cursor otherwise.
        const AI_Word moved = AI_NodeWord(f0->nodes + 1);
        instance->tracks[0].cursor = moved;
        g_log.clear();
        g_codes = {row.code};
        EXPECT_EQ(AI_RunInstance(instance), row.returned);
        EXPECT_EQ(instance->tracks[0].cursor, row.cursorKept ? moved : AI_NodeWord(f0->nodes));
        const std::vector<std::string> expected =
            row.laterTracksRun ? std::vector<std::string>{"t0", "t1"} : std::vector<std::string>{"t0"};
        EXPECT_EQ(g_log, expected);
    }
}

TEST_F(RunTest, Code5RerunsTheTrackAtOnceUpToACap)
{
    AI_Instance* instance = Tracks({Compiled(Track0), Compiled(Track1)});
    // Two requests for a rerun and then a 4 make three runs of track 0, all before track 1 gets
    // its turn.
    g_codes = {5, 5, 4};
    EXPECT_EQ(AI_RunInstance(instance), 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"t0", "t0", "t0", "t1"}));

    g_log.clear();
    AI_Instance* looping = Tracks({Compiled(Always5), Compiled(Track1)});
    EXPECT_EQ(AI_RunInstance(looping), 1);
    // The log holds the first run, the capped number of reruns and one entry from track 1, hence
    // the two on top of the cap.
    EXPECT_EQ(g_log.size(), static_cast<std::size_t>(AI_kMaxTrackReruns + 2));
    EXPECT_EQ(g_log.back(), "t1") << "the frame goes on after the cap";
    EXPECT_TRUE(Logged("asked to run again"));
}

TEST_F(RunTest, WaitsLoseTheFrameTimeAndASmallWaitRunsInItsFrame)
{
    AI_Instance* instance = Tracks({Compiled(Track0)});
    TIM_Clock.frameTime = 0.02f;
    // The wait is shorter than the frame, so it runs out and the track still runs in this frame.
    // It stops at 0 and does not go to -0.01.
    instance->tracks[0].wait = 0.01f;
    AI_RunInstance(instance);
    EXPECT_EQ(instance->tracks[0].wait, 0.0f);
    EXPECT_EQ(g_log, std::vector<std::string>{"t0"});

    g_log.clear();
    // Here 0.05 - 0.02 leaves 0.03, so the track must not run yet.
    instance->tracks[0].wait = 0.05f;
    AI_RunInstance(instance);
    EXPECT_FLOAT_EQ(instance->tracks[0].wait, 0.03f);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(RunTest, NativeWaitYieldsOnTheNextNodeAndResumesOnceItRanOut)
{
    AiVariablesFile vars;
    vars.variables = {AiScalar("n", 33, {0})};
    // The nodes are the number, the native, the variable and the increment. A track that yields in
    // the native therefore resumes at node 2, without pushing the number or starting the wait
    // again.
    AI_Function* f = Interpreted(AiAssembler(AiVariableMap(vars)).Float(0.5f).Native(7100).Var("n").Op("++").Finish());
    AI_Instance* instance = Instance(vars, {f});
    instance->tracks[0] = {AI_NodeWord(f->nodes), f, 0.0f};
    // The wait of 0.5 lasts two frames of 0.25. The first run starts it at full length, the second
    // leaves 0.25, and the third brings it to 0 and reaches the increment.
    TIM_Clock.frameTime = 0.25f;
    // Reads the variable from the instance's live block at each call; it is the only variable, so
    // it lies at the start.
    auto n = [&] { return *reinterpret_cast<std::int32_t*>(instance->live); };
    AI_RunInstance(instance);
    EXPECT_EQ(instance->tracks[0].cursor, AI_NodeWord(f->nodes + 2));
    EXPECT_EQ(instance->tracks[0].wait, 0.5f);
    EXPECT_EQ(n(), 0);
    AI_RunInstance(instance);
    EXPECT_EQ(n(), 0) << "a quarter second is left";
    AI_RunInstance(instance);
    EXPECT_EQ(n(), 1);
    EXPECT_EQ(instance->tracks[0].cursor, AI_NodeWord(f->nodes)) << "the end goes back to the start";
}

TEST_F(RunTest, AnInstanceWithoutModelRunsNothing)
{
    // A null instance gives the same 1 as a run that went through normally, so it does not look
    // like code 3.
    EXPECT_EQ(AI_RunInstance(nullptr), 1);
}

// Event functions record that they ran; index i of the log names event i.
int EventRan()
{
    g_log.push_back("event");
    return AI_kCompiledResult;
}

TEST_F(RunTest, Event4RunsOnceUntilTheOneShotBitIsCleared)
{
    AI_Function* e = Compiled(EventRan);
    AI_Instance* instance = Tracks({e});
    // The position in the list is the event number, so the four nulls put the function at event 4.
    Events(instance, {nullptr, nullptr, nullptr, nullptr, e});
    OBJ_GameObject* object = Object(instance);
    EXPECT_EQ(AI_RaiseEvent(object, 4), 1);
    EXPECT_EQ(AI_RaiseEvent(object, 4), 0);
    EXPECT_EQ(g_log.size(), 1u);
    // The first event 4 set this bit, and the second was refused because of it. Clearing it by
    // hand makes the object accept the event once more.
    object->thirdFlags &= ~AI_kObjInitialised;
    EXPECT_EQ(AI_RaiseEvent(object, 4), 1);
    EXPECT_EQ(g_log.size(), 2u);
}

TEST_F(RunTest, Event5SetsTheOneShotBitOnlyWhenNoEvent4Follows)
{
    struct Row
    {
        bool model4;
        std::vector<int> listenerEvents;
        bool bitSet;
    };
    // The list is searched in order for the first listener of 4 or 5. In the last row 7 is passed
    // over and 5 comes before 4, so the bit is set although a listener for 4 exists.
    const Row rows[] = {
        {false, {}, false},     // no listeners: wait for 4
        {true, {5}, false},     // the model handles 4
        {false, {5}, true},     // the first listener of 4 or 5 is for 5
        {false, {4, 5}, false}, // ... for 4
        {false, {7, 5, 4}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.listenerEvents.size());
        AI_Function* e = Compiled(EventRan);
        AI_Instance* instance = Tracks({e});
        Events(instance, {nullptr, nullptr, nullptr, nullptr, row.model4 ? e : nullptr, e});
        OBJ_GameObject* object = Object(instance);
        OBJ_GameObject* listener = Object(Tracks({}));
        // The count and the block have to agree, and an empty list has a null block.
        instance->listenerCount = static_cast<std::uint32_t>(row.listenerEvents.size());
        instance->listeners =
            row.listenerEvents.empty()
                ? nullptr
                : AI_Alloc(static_cast<std::uint32_t>(sizeof(AI_Listener) * row.listenerEvents.size()));
        for (std::size_t i = 0; i < row.listenerEvents.size(); ++i)
        {
            // The listeners keep the order of the row, which is what decides the outcome.
            AI_Listeners(instance)[i] = {e, row.listenerEvents[i], listener};
        }
        EXPECT_EQ(AI_RaiseEvent(object, 5), 1);
        EXPECT_EQ((object->thirdFlags & AI_kObjInitialised) != 0, row.bitSet);
    }
}

TEST_F(RunTest, DeactivatedAndUnplacedObjectsRefuseEvents)
{
    AI_Function* e = Compiled(EventRan);
    AI_Instance* instance = Tracks({e});
    // All twelve events have a function, so a refusal can only come from the state of the object.
    Events(instance, {e, e, e, e, e, e, e, e, e, e, e, e});
    OBJ_GameObject* object = Object(instance);
    object->secondFlags |= OBJ_SF_REMOVED;
    for (int event = 0; event < 12; ++event)
    {
        SCOPED_TRACE(event);
        // Written again before each call, because raising an event can itself change these flags.
        object->thirdFlags = AI_kObjPlaced;
        EXPECT_EQ(AI_RaiseEvent(object, event), event == 8 || event == 9);
        object->thirdFlags = AI_kObjPlaced | AI_kObjInitialised;
        // Event 6 gets through on a removed object only if it was initialised before; 8 and 9 get
        // through either way.
        EXPECT_EQ(AI_RaiseEvent(object, event), event == 6 || event == 8 || event == 9);
    }
    object->secondFlags &= ~OBJ_SF_REMOVED;
    // The object is no longer removed, but without the placed bit it refuses every event.
    object->thirdFlags = 0;
    for (int event = 0; event < 12; ++event)
    {
        EXPECT_EQ(AI_RaiseEvent(object, event), 0) << event;
    }
}

TEST_F(RunTest, Event7ClearsTheTrack2Byte)
{
    AI_Function* e = Compiled(EventRan);
    AI_Instance* instance = Tracks({e});
    // Only event 0 has a function. Event 7 is still reported as handled and clears the byte.
    Events(instance, {e});
    OBJ_GameObject* object = Object(instance);
    instance->track2Changed = 1;
    EXPECT_EQ(AI_RaiseEvent(object, 7), 1);
    EXPECT_EQ(instance->track2Changed, 0);
}

OBJ_GameObject* g_eventTarget = nullptr;
int RaisesAnEvent()
{
    // Mid-run state that the event must leave alone, pending parameters included.
    const std::int32_t pending = 77;
    AI_Param_Push(&pending, AI_kTypeInt);
    // These values differ from the zeros the event's function writes, so a missing restore of the
    // frame base, stack offset or extent would show.
    AI_FrameBase = 7168;
    AI_StackOffset = 9;
    AI_StackCount = 3;
    AI_FrameExtent = 40;
    AI_CallObject = nullptr;
    AI_SavedContext before;
    // Keeps the pointers as they were before the event, for the comparison after it.
    AI_SaveContext(&before);
    AI_RaiseEvent(g_eventTarget, 0);
    const bool same = AI_CurObject == before.curObject && AI_CallObject == before.callObject &&
                      AI_CurInstance == before.curInstance && AI_CallInstance == before.callInstance &&
                      AI_CurFunction == before.function && AI_CursorAddress == before.cursorAddress &&
                      AI_FrameBase == 7168 && AI_StackOffset == 9 && AI_StackCount == 3 && AI_FrameExtent == 40 &&
                      AI_ParamCount == 1;
    std::uint8_t value[AI_kLargestValue];
    // Taking the parameter back checks its value too: the event pushes parameters of its own, and
    // a matching count alone would not show that 77 survived.
    AI_Param_Take(value);
    std::int32_t taken;
    std::memcpy(&taken, value, 4);
    g_log.push_back(same && taken == 77 ? "kept" : "changed");
    return AI_kCompiledResult;
}

// Disturbs the context on purpose: it returns with two parameters still pending and with the frame
// values set to zero, all of which the raising side must undo.
int PushesParameters()
{
    const std::int32_t other = 5;
    AI_Param_Push(&other, AI_kTypeInt);
    AI_Param_Push(&other, AI_kTypeInt);
    AI_FrameBase = 0;
    AI_StackOffset = 0;
    AI_FrameExtent = 0;
    g_log.push_back("event");
    return AI_kCompiledResult;
}

TEST_F(RunTest, AnEventRaisedInsideARunLeavesTheContextWhole)
{
    AI_Function* e = Compiled(PushesParameters);
    AI_Instance* observed = Tracks({e});
    Events(observed, {e});
    g_eventTarget = Object(observed);
    AI_Instance* runner = Tracks({Compiled(RaisesAnEvent)});
    OBJ_GameObject* object = Object(runner);
    AI_CurObject = AI_CallObject = object;
    AI_RunInstance(runner);
    // The event's entry comes first, which proves that it ran inside the outer function and that
    // the context was compared afterwards.
    EXPECT_EQ(g_log, (std::vector<std::string>{"event", "kept"}));
}

int RaisesItself()
{
    g_log.push_back("in");
    // Raises the same event on the same object again and has no end of its own, so the depth cap
    // must stop it.
    AI_RaiseEvent(g_eventTarget, 0, true);
    return AI_kCompiledResult;
}

TEST_F(RunTest, NestedEventsStopAtTheDepthCap)
{
    AI_Function* e = Compiled(RaisesItself);
    AI_Instance* instance = Tracks({e});
    Events(instance, {e});
    g_eventTarget = Object(instance);
    AI_RaiseEvent(g_eventTarget, 0);
    EXPECT_LE(g_log.size(), static_cast<std::size_t>(AI_kMaxRunDepth));
    EXPECT_TRUE(Logged("deeper than"));
    // Every level that was entered has also been left, so later runs start from depth 0 again.
    EXPECT_EQ(AI_RunDepth, 0u);
}

class WorldPassTest : public RunTest
{
protected:
    // An object listed in the world's AI table whose track 0 logs its name.
    OBJ_GameObject* Listed(const std::string& name, std::uint32_t extraFlags = 0)
    {
        OBJ_GameObject* object = Object(Tracks({Compiled(NamedRun)}), extraFlags);
        g_names[object] = name;
        // The order of the calls is the order in the table, which the pass tests rely on.
        WOR_Table_Push(&World()->ai, object);
        return object;
    }
};

TEST_F(WorldPassTest, AFatherListedAfterItsChildRunsFirstAndOnce)
{
    // The attachment and base data flags give the child the hierarchy record through which its
    // father is set below.
    OBJ_GameObject* child = Listed("child", OBJ_ID_ATTACHED | OBJ_ID_BASE_DATA);
    OBJ_GameObject* father = Listed("father");
    Listed("other");
    child->base->hierarchy->father = father;
    EXPECT_EQ(AI_RunWorldAI(World()), 1u);
    // The father is run ahead of its child and then skipped at its own place in the table, so its
    // name appears once.
    EXPECT_EQ(g_log, (std::vector<std::string>{"father", "child", "other"}));
    g_log.clear();
    AI_RunWorldAI(World());
    EXPECT_EQ(g_log, (std::vector<std::string>{"father", "child", "other"})) << "the mark flips each pass";
}

TEST_F(WorldPassTest, AFatherCycleEndsTheWalk)
{
    OBJ_GameObject* a = Listed("a", OBJ_ID_ATTACHED | OBJ_ID_BASE_DATA);
    OBJ_GameObject* b = Listed("b", OBJ_ID_ATTACHED | OBJ_ID_BASE_DATA);
    // Each object is the father of the other, so following fathers without a check would never
    // end. Both still run exactly once; which one goes first is left open.
    a->base->hierarchy->father = b;
    b->base->hierarchy->father = a;
    AI_RunWorldAI(World());
    EXPECT_EQ(g_log.size(), 2u);
}

TEST_F(WorldPassTest, SkipsSleepersFadedVisibleOnlyDeactivatedAndObjectsWithoutAI)
{
    // Each object listed here differs from a runnable one in a single respect, so a name in the
    // log points at the check that let it through.
    AI_Obj_ChangeExtendedBits(Listed("asleep"), AI_kWaitForMessage, 0);
    OBJ_GameObject* faded = Listed("faded");
    faded->extended->extendedFlags |= AI_kExtVisibleOnly;
    faded->fadeLevel = 0;
    OBJ_GameObject* shown = Listed("shown");
    shown->extended->extendedFlags |= AI_kExtVisibleOnly;
    // Has the same visible-only bit as the faded object, but a fade level of 10 and not 0, so it
    // is the one that runs.
    shown->fadeLevel = 10;
    Listed("deactivated")->secondFlags |= OBJ_SF_REMOVED;
    Listed("absent")->secondFlags &= ~OBJ_SF_PRESENT;
    const std::uint8_t frames = AI_FrameCounter;
    AI_RunWorldAI(World());
    EXPECT_EQ(g_log, std::vector<std::string>{"shown"});
    // The counter is one byte wide, and the cast makes the expected value wrap from 255 to 0 as
    // well.
    EXPECT_EQ(AI_FrameCounter, static_cast<std::uint8_t>(frames + 1));
}

TEST_F(WorldPassTest, Code3EndsThePassAndTheRestRunNextFrame)
{
    Listed("first");
    Listed("second");
    // Only the first object's run gets the 3; with the queue empty again, later runs return the
    // normal result.
    g_codes = {3};
    EXPECT_EQ(AI_RunWorldAI(World()), 0u) << "an ended pass keeps its stamp";
    EXPECT_EQ(g_log, std::vector<std::string>{"first"});
    g_log.clear();
    // The stamp did not move, so the first object still counts as done and the pass picks up at
    // the second. The pass after this one has a new stamp and runs both.
    EXPECT_EQ(AI_RunWorldAI(World()), 1u);
    EXPECT_EQ(g_log, std::vector<std::string>{"second"});
    g_log.clear();
    AI_RunWorldAI(World());
    EXPECT_EQ(g_log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(WorldPassTest, AnEmptyTableOnlyBumpsTheStamp)
{
    EXPECT_EQ(AI_RunWorldAI(World()), 1u);
    EXPECT_EQ(AI_RunWorldAI(World()), 2u);
}

TEST_F(WorldPassTest, WorldEventsRunOnlyWhileTheLoopRuns)
{
    OBJ_GameObject* object = Listed("o");
    AI_Function* e = Compiled(EventRan);
    // The function is at event 2 only, and the object listed after it has none, so one log entry
    // is expected in total.
    Events(object->extended->ai, {nullptr, nullptr, e});
    Listed("without");
    EXPECT_FALSE(AI_RaiseWorldEvent(World(), 2));
    ENG_LoopRunning = 1;
    EXPECT_TRUE(AI_RaiseWorldEvent(World(), 2));
    // With the loop running the answer depends on the objects, and none of them has a function for
    // event 3.
    EXPECT_FALSE(AI_RaiseWorldEvent(World(), 3));
    // The flag is global, so it is switched off again for the tests that follow.
    ENG_LoopRunning = 0;
    EXPECT_EQ(g_log, std::vector<std::string>{"event"});
}

} // namespace airun_test
