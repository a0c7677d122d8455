// Flow control: switching, stopping, jumping and calling, listeners, frame phases, the universe reset,
// the player's listener pattern and objects removed while the AI still names them.
#include "engine/ai/aicontext.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/world/engglobals.h"
#include "engine/world/objlists.h"
#include "platform/addr32.h"
#include "tests/support/ai_run_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace tvm_tools;

namespace aiflow_test
{
// Tests flow control by letting small compiled callbacks leave traces: a word in g_log when they
// run, or the raising object in g_raisedBy. The tests then compare the exact sequence, so both a
// missing call and a wrong order show. Some tests call the flow functions directly, after setting
// the current instance, track and function by hand, and others go through AI_RunInstance or
// AI_RaiseEvent. The callbacks take no arguments, so whatever they need is passed in globals, and
// FlowTest's TearDown empties the logs for the next test.
std::vector<std::string> g_log;
// What Logs returns. CallFunctionMapsItsResults changes it to feed in each result code, and
// TearDown puts the normal one back.
int g_code = AI_kCompiledResult;
AI_Function* g_jumpTo = nullptr;

int Logs()
{
    g_log.push_back("ran");
    return g_code;
}
int Enter()
{
    g_log.push_back("enter");
    return AI_kCompiledResult;
}
int Leave()
{
    g_log.push_back("leave");
    return AI_kCompiledResult;
}
int Target()
{
    g_log.push_back("target");
    return AI_kCompiledResult;
}
// The object whose event the function hears, as it sees it.
std::vector<OBJ_GameObject*> g_raisedBy;
int HearsWho()
{
    g_raisedBy.push_back(AI_EventObject);
    return AI_kCompiledResult;
}
OBJ_GameObject* g_raisedInside = nullptr;
// Raises the inner event before recording its own, so that the entry added afterwards shows
// whether AI_EventObject came back to the outer object.
int RaisesInside()
{
    AI_RaiseEvent(g_raisedInside, 3);
    return HearsWho();
}
// Logs the result of the jump as well, then hands it to the runner: 1000 means go on, 5 means that
// the track has a new function and must run again.
int Jumps()
{
    g_log.push_back("jumps");
    const int result = AI_Flow_JumpCurrentTrack(g_jumpTo);
    g_log.push_back(std::to_string(result));
    return result == AI_kCompiledResult ? AI_kCompiledResult : result;
}

class FlowTest : public AiRunTest
{
protected:
    void TearDown() override
    {
        g_log.clear();
        g_raisedBy.clear();
        g_raisedInside = nullptr;
        g_code = AI_kCompiledResult;
        // The universe instance is a global that tests point at one of their own instances, so it
        // is cleared before the base class tears down.
        ENG_UniverseInstance = nullptr;
        AiRunTest::TearDown();
    }

    // A function with a compiled callback and no node array, counted as loaded as the reader's records are.
    AI_Function* CompiledOnly(AI_ScriptFn fn)
    {
        auto* f = static_cast<AI_Function*>(AI_Alloc(sizeof(AI_Function)));
        // Without this the record would not count as a loaded function, and the track switches
        // would refuse it.
        AI_NoteFunctionLoaded(f);
        f->compiled = fn;
        m_loose.push_back(f);
        return f;
    }
};

TEST_F(FlowTest, SwitchingAndStoppingSetTheTrack2ByteOnlyOnTrack2)
{
    AI_Function* a = Compiled(Logs);
    AI_Function* b = Compiled(Logs);
    AI_Function* compiled = CompiledOnly(Logs);
    AI_Instance* instance = Tracks({a, a, a});
    AI_CurInstance = AI_CallInstance = instance;
    // One node past the start, so that a restart of the track could be told from going on.
    instance->tracks[2].cursor = AI_NodeWord(a->nodes + 1);
    AI_Flow_SwitchTrack(2, a);
    EXPECT_EQ(instance->tracks[2].cursor, AI_NodeWord(a->nodes + 1)) << "the same function goes on";
    EXPECT_EQ(instance->track2Changed, 0);
    for (int track : {0, 1, 2})
    {
        SCOPED_TRACE(track);
        // Cleared before each step, because the mark stays set until something consumes it.
        instance->track2Changed = 0;
        AI_Flow_SwitchTrack(track, b);
        EXPECT_EQ(instance->tracks[track].cursor, AI_NodeWord(b->nodes));
        AI_Flow_SwitchTrack(track, compiled);
        // A function without nodes has no first node to point at, so its start is a marker value.
        EXPECT_EQ(instance->tracks[track].cursor, AI_kCompiledStart);
        EXPECT_EQ(instance->track2Changed, track == 2);
        instance->track2Changed = 0;
        AI_Flow_StopTrack(track);
        EXPECT_EQ(instance->tracks[track].function, nullptr);
        EXPECT_EQ(instance->tracks[track].cursor, 0u);
        EXPECT_EQ(instance->track2Changed, track == 2);
    }
    // Track numbers outside the instance are ignored, and the question about track 7 gets 0
    // although a null function is asked for.
    AI_Flow_SwitchTrack(5, b);
    AI_Flow_StopTrack(-1);
    EXPECT_EQ(AI_Flow_IsTrackFunction(7, nullptr), 0);
    // Without a call instance the answer is 0 as well, even for a null function.
    AI_CallInstance = nullptr;
    EXPECT_EQ(AI_Flow_IsTrackFunction(0, nullptr), 0);
}

TEST_F(FlowTest, JumpingToTheRunningFunctionGoesOnAndToAnotherRerunsTheTrack)
{
    AI_Function* jumps = Compiled(Jumps);
    AI_Instance* instance = Tracks({nullptr, nullptr, jumps});
    // First case: the target is the function already running, so the jump changes nothing and the
    // callback goes on to its end.
    g_jumpTo = jumps;
    AI_RunInstance(instance);
    EXPECT_EQ(g_log, (std::vector<std::string>{"jumps", "1000"}));
    EXPECT_EQ(instance->track2Changed, 0);

    g_log.clear();
    g_jumpTo = Compiled(Target);
    // Second case: the runner sees the 5 and runs track 2 again within the same call, so the
    // target is logged without another AI_RunInstance.
    AI_RunInstance(instance);
    EXPECT_EQ(g_log, (std::vector<std::string>{"jumps", "5", "target"}));
    EXPECT_EQ(instance->tracks[2].function, g_jumpTo);
    EXPECT_EQ(instance->track2Changed, 0) << "the rerun of track 2 delivered the change";

    for (int track : {1, 2})
    {
        instance->track2Changed = 0;
        AI_CurInstance = instance;
        AI_RunningTrack = track;
        // The jump compares its target with this, not with the track's own function: track 2
        // already holds g_jumpTo from the run above and still gets 5. A jump overwrites it, so it
        // is set again in each round.
        AI_CurFunction = jumps;
        EXPECT_EQ(AI_Flow_JumpCurrentTrack(g_jumpTo), 5);
        EXPECT_EQ(AI_CurFunction, g_jumpTo);
        EXPECT_EQ(instance->tracks[track].cursor, AI_NodeWord(g_jumpTo->nodes));
        // No runner follows these direct calls, so the mark for track 2 is still there to be seen.
        EXPECT_EQ(instance->track2Changed, track == 2);
    }
}

// A word stored where a function belongs that names no loaded record (an int of a damaged file, a freed
// record) is refused by every switch, the jump and the call: the tracks stay as they were and nothing runs.
TEST_F(FlowTest, AWordThatNamesNoLoadedFunctionIsNeverRun)
{
    AI_Function* a = Compiled(Logs);
    AI_Instance* instance = Tracks({a, a, a});
    AI_CurInstance = AI_CallInstance = instance;
    AI_Function* freed = Compiled(Logs);
    // The test frees this function itself, so the fixture's list must not keep a pointer to it.
    std::erase(m_loose, freed);
    AI_FreeFunction(freed);
    // One word that was never a record, and one that was until a moment ago.
    for (AI_Function* stray : {ADDR32_ToPtrAs<AI_Function>(0x41414140), freed})
    {
        SCOPED_TRACE(ADDR32_FromPtr(stray));
        g_log.clear();
        AI_Flow_SwitchTrack(1, stray);
        EXPECT_EQ(instance->tracks[1].function, a);
        // The next two calls take no track number; they act on the running track.
        AI_RunningTrack = 2;
        AI_CurFunction = a;
        AI_Flow_SwitchCurrentTrack(stray);
        EXPECT_EQ(AI_Flow_JumpCurrentTrack(stray), AI_kCompiledResult);
        EXPECT_EQ(instance->tracks[2].function, a);
        // A refused call gives the normal result, as a null function does, so the calling script
        // goes on.
        EXPECT_EQ(AI_Flow_CallFunction(stray), AI_kCompiledResult);
        EXPECT_TRUE(g_log.empty());
    }
}

// A model's functions go with its last instance, whoever else names them: a track switched to another
// model's function and a listener registered with one neither run the freed record.
TEST_F(FlowTest, AnotherModelsFunctionFreedWithItsModelIsNeverRun)
{
    AI_Function* foreign = Compiled(Logs);
    AI_Instance* owner = InstanceOwning({foreign});
    AI_Instance* instance = Tracks({});
    OBJ_GameObject* object = Object(instance);
    AI_CurObject = AI_CallObject = object;
    AI_CurInstance = AI_CallInstance = instance;
    // Two ways to keep hold of the other model's function: as the running function of a track and
    // as a listener's function.
    AI_Flow_SwitchTrack(2, foreign);
    AI_Flow_SetEventListener(object, object, 6, foreign);
    std::erase(m_instances, owner);
    AI_FreeInstance(owner);
    // The rest proves nothing unless the function really went with its owner.
    ASSERT_FALSE(AI_IsLoadedFunction(foreign));
    AI_RaiseEvent(object, 6);
    AI_RunInstance(instance);
    EXPECT_TRUE(g_log.empty());
    // The stale track ends up stopped, function and cursor both cleared, rather than being left to
    // be checked again.
    EXPECT_EQ(instance->tracks[2].function, nullptr);
    EXPECT_EQ(instance->tracks[2].cursor, 0u);
}

TEST_F(FlowTest, CallFunctionMapsItsResults)
{
    AI_Function* f = Compiled(Logs);
    AI_Instance* instance = Tracks({f});
    AI_CurInstance = AI_CallInstance = instance;
    EXPECT_EQ(AI_Flow_CallFunction(nullptr), AI_kCompiledResult);
    // A word with all bits set counts as no function, just like null.
    EXPECT_EQ(AI_Flow_CallFunction(reinterpret_cast<AI_Function*>(std::uintptr_t{0xFFFFFFFF})), AI_kCompiledResult);
    EXPECT_TRUE(g_log.empty());
    // Left is what the function returns, right what the caller gets: 1, 3, 4 and 5 pass through,
    // and the other codes tried become 1000.
    const std::pair<int, int> rows[] = {{0, 1000}, {1, 1},    {2, 1000}, {3, 3},      {4, 4},
                                        {5, 5},    {6, 1000}, {7, 1000}, {1000, 1000}};
    for (const auto& [code, mapped] : rows)
    {
        g_code = code;
        EXPECT_EQ(AI_Flow_CallFunction(f), mapped) << code;
    }
}

// Only a function entry's word is a function's address: the natives that take a function refuse an
// entry of another type, even one whose word names a real function, and end the run without acting.
TEST_F(FlowTest, FunctionArgumentsOfAnotherTypeAreRefused)
{
    AI_Function* f = Compiled(Logs);
    AI_Instance* instance = Tracks({f, nullptr});
    AI_CurInstance = AI_CallInstance = instance;
    AI_RunningTrack = 1;
    const std::uint32_t word = ADDR32_FromPtr(f);
    struct Row
    {
        std::uint32_t id;
        int below; // int arguments pushed before the function
    };
    // Native number and how many integers lie below the function argument: 6033, for example,
    // needs two pushed first.
    for (const Row row : {Row{6019, 1}, {6020, 0}, {6021, 1}, {6023, 0}, {6025, 0}, {6033, 2}})
    {
        SCOPED_TRACE(row.id);
        AI_ClearStacks();
        for (int i = 0; i < row.below; ++i)
        {
            AI_Stack_PushInt(1);
        }
        // The right address with the wrong type: the entry's type is the one thing that can give
        // it away.
        AI_Stack_PushInt(static_cast<std::int32_t>(word));
        AI_Handler handler = nullptr;
        // The table is searched up to the first entry without a handler, so that the handler can
        // be called here on nodes of the test's own.
        for (int i = 0; i < AI_kFunctionNativeCount && AI_NativeTable[i].fn.handler; ++i)
        {
            if (AI_NativeTable[i].key == row.id)
            {
                handler = AI_NativeTable[i].fn.handler;
            }
        }
        ASSERT_NE(handler, nullptr);
        AI_Node nodes[2] = {};
        // A refusal returns the very node it was given and sets AI_Fault. The flag is cleared
        // below, or the next row would start with it set.
        EXPECT_EQ(handler(nodes), AI_NodeWord(nodes));
        EXPECT_TRUE(AI_Fault);
        AI_Fault = false;
        EXPECT_TRUE(g_log.empty());
        EXPECT_EQ(instance->tracks[1].function, nullptr);
        EXPECT_EQ(instance->listenerCount, 0u);
    }
    // Type 1 is that of the integer pushed in place of a function.
    EXPECT_TRUE(Logged("function argument of type 1"));
}

AI_Function* g_callee = nullptr;
// Plays a caller in the middle of its work: one parameter pushed and the frame variables set to
// recognisable values. After the call, the frame, the parameter and the current function must be
// as they were. It runs as a compiled callback, so the verdict goes to g_log for the test to read.
int CallsFromADynamicBody()
{
    const std::int32_t pending = 31;
    AI_Param_Push(&pending, AI_kTypeInt);
    AI_FrameBase = AI_kFirstDynFrame;
    AI_StackOffset = 6;
    AI_StackCount = 2;
    AI_FrameExtent = AI_kFirstDynFrame + 64;
    // A snapshot to compare with. It is not restored here, as putting things back is the job of
    // AI_Flow_CallFunction.
    AI_SavedContext before;
    AI_SaveContext(&before);
    AI_Flow_CallFunction(g_callee);
    std::uint8_t value[AI_kLargestValue];
    const bool whole = AI_FrameBase == AI_kFirstDynFrame && AI_StackOffset == 6 && AI_StackCount == 2 &&
                       AI_FrameExtent == AI_kFirstDynFrame + 64 && AI_ParamCount == 1 &&
                       AI_CurFunction == before.function && AI_CursorAddress == before.cursorAddress;
    // The count alone would not show an overwritten parameter, so the value is taken out and must
    // still be 31.
    AI_Param_Take(value);
    std::int32_t taken;
    std::memcpy(&taken, value, 4);
    g_log.push_back(whole && taken == 31 ? "whole" : "changed");
    return AI_kCompiledResult;
}

TEST_F(FlowTest, ACalledFunctionLeavesTheCallersFrameAndParameters)
{
    AiVariablesFile vars;
    vars.variables = {AiScalar("n", 33, {0})};
    // The callee pushes parameters of its own and writes a local.
    g_callee = Interpreted(AiAssembler(AiVariableMap(vars)).Local(0, 33).Int(9).Op("=").Finish());
    AI_Instance* instance = Tracks({Compiled(CallsFromADynamicBody), g_callee});
    AI_RunInstance(instance);
    EXPECT_EQ(g_log, std::vector<std::string>{"whole"});
}

// Follows one listener array through adding, changing and removing. An entry is found by listener
// and event, and removing returns its index, or the count when nothing matches.
TEST_F(FlowTest, ListenersAreUpdatedInPlaceAndFreedEntriesReused)
{
    AI_Function* enter = Compiled(Enter);
    AI_Function* other = Compiled(Logs);
    AI_Instance* observedInstance = Tracks({enter, other});
    OBJ_GameObject* observed = Object(observedInstance);
    OBJ_GameObject* listener = Object(Tracks({}));
    EXPECT_EQ(AI_Flow_RemoveEventListener(listener, observed, 3), 0) << "no array: the count, 0";
    AI_Flow_SetEventListener(listener, observed, 3, enter);
    // The same registration twice leaves one entry; a different function for the same listener and
    // event replaces the old one in place.
    AI_Flow_SetEventListener(listener, observed, 3, enter);
    ASSERT_EQ(observedInstance->listenerCount, 1u);
    AI_Flow_SetEventListener(listener, observed, 3, other);
    ASSERT_EQ(observedInstance->listenerCount, 1u);
    EXPECT_EQ(AI_Listeners(observedInstance)[0].function, other);
    AI_Flow_SetEventListener(listener, observed, 4, enter);
    EXPECT_EQ(observedInstance->listenerCount, 2u);
    // This 0 is the index of the removed entry. The entry is emptied but still counted, which is
    // why the failed removal below answers 2.
    EXPECT_EQ(AI_Flow_RemoveEventListener(listener, observed, 3), 0);
    EXPECT_EQ(AI_Flow_RemoveEventListener(listener, observed, 9), 2) << "no match: the count";
    AI_Flow_SetEventListener(observed, observed, 5, enter);
    EXPECT_EQ(observedInstance->listenerCount, 2u) << "the freed entry is reused";
    EXPECT_EQ(AI_Listeners(observedInstance)[0].event, 5);

    // A change of track 2 is pending when event 11 is registered. Registering drops it, so the new
    // listener does not hear of a switch made before it was there.
    observedInstance->track2Changed = 1;
    AI_Flow_SetEventListener(listener, observed, 11, enter);
    EXPECT_EQ(observedInstance->track2Changed, 0);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(FlowTest, ThePlayersTrack2BehaviourHearsItsOwnEnterAndLeave)
{
    // A behaviour on track 2 registers itself for events 10 (enter) and 11 (leave).
    AI_Function* enter = Compiled(Enter);
    AI_Function* leave = Compiled(Leave);
    AI_Function* behaviour = Compiled(Logs);
    AI_Function* next = Compiled(Target);
    AI_Instance* instance = Tracks({nullptr, nullptr, behaviour});
    Events(instance, {enter, leave, next});
    OBJ_GameObject* player = Object(instance);
    AI_CurObject = AI_CallObject = player;
    AI_CurInstance = AI_CallInstance = instance;
    AI_Flow_SetEventListener(player, player, 10, enter);
    EXPECT_EQ(g_log, std::vector<std::string>{"enter"}) << "the enter hook runs at once";
    AI_Flow_SetEventListener(player, player, 11, leave);
    g_log.clear();
    // The switch merely marks the change. The next run delivers event 11 first and then runs the
    // new function, and the run after that no longer calls leave.
    AI_Flow_SwitchTrack(2, next);
    EXPECT_TRUE(g_log.empty());
    AI_RunInstance(instance);
    EXPECT_EQ(g_log, (std::vector<std::string>{"leave", "target"}));
    g_log.clear();
    AI_RunInstance(instance);
    EXPECT_EQ(g_log, std::vector<std::string>{"target"});
}

// A listener runs as its own object: it learns from the event object which of those it watches raised the
// event, the one of an event raised within another while that one runs, and nothing once both are over.
TEST_F(FlowTest, AListenerLearnsWhichObjectRaisedTheEvent)
{
    AI_Function* hears = Compiled(HearsWho);
    OBJ_GameObject* listener = Object(Tracks({}));
    AI_Instance* firstInstance = Tracks({});
    OBJ_GameObject* first = Object(firstInstance);
    OBJ_GameObject* second = Object(Tracks({}));
    // The place in the list is the event number: three empty places put RaisesInside at event 3.
    Events(firstInstance, {nullptr, nullptr, nullptr, Compiled(RaisesInside)});
    AI_Flow_SetEventListener(listener, first, 3, hears);
    AI_Flow_SetEventListener(listener, second, 3, hears);
    g_raisedInside = second;
    // The first object's own function runs before its listeners. It raises the second object's
    // event on the way, so the second comes first in the log.
    EXPECT_EQ(AI_RaiseEvent(first, 3), 1);
    EXPECT_EQ(g_raisedBy, (std::vector<OBJ_GameObject*>{second, first, first}))
        << "the second's listener inside the first's own function, then the first's own and its listener";
    EXPECT_EQ(AI_EventObject, nullptr);
}

TEST_F(FlowTest, TheFramePhaseWrapsWithTheCounter)
{
    OBJ_GameObject* object = Object(Tracks({}));
    // The object's address divided by 4 shifts its phase, so objects at different addresses can
    // take their turns in different frames.
    const std::uint32_t k = ADDR32_FromPtr(object) / 4;
    for (int n : {0, 1, 2, 254, 255})
    {
        AI_FrameCounter = static_cast<std::uint8_t>(n);
        EXPECT_EQ(AI_Flow_EveryOtherFrame(object), (n + k) % 2 == 0) << n;
        EXPECT_EQ(AI_Flow_EveryFifthFrame(object), (n + k) % 5 == 0) << n;
        EXPECT_EQ(AI_Flow_EveryEleventhFrame(object), (n + k) % 11 == 0) << n;
    }
    // The counter is one byte, so 0 follows 255. As 255 = 5 * 51, both give the same answer: an
    // object due at 255 is due again in the next frame. For 11 the phase jumps too, since 255 = 11
    // * 23 + 2.
    AI_FrameCounter = 255;
    const int last = AI_Flow_EveryFifthFrame(object);
    AI_FrameCounter = 0;
    EXPECT_EQ(AI_Flow_EveryFifthFrame(object), last) << "255 and 0 share a phase of 5";
}

TEST_F(FlowTest, UniverseResetKeepsTheTracksAndResetsEveryVariable)
{
    AI_Function* f = Compiled(Logs);
    AI_Instance* universe = Tracks({f});
    ENG_UniverseInstance = universe;
    // The cursor stands one node past the start and the variable is not zero, so a restarted track
    // or a variable left alone would both show.
    universe->tracks[0].cursor = AI_NodeWord(f->nodes + 1);
    *reinterpret_cast<std::int32_t*>(universe->live) = 12;
    AI_Function* reset = Function(AiAssembler().Native(6037).Finish());
    Run(reset, universe);
    EXPECT_EQ(*reinterpret_cast<std::int32_t*>(universe->live), 0);
    EXPECT_EQ(universe->tracks[0].function, f);
    EXPECT_EQ(universe->tracks[0].cursor, AI_NodeWord(f->nodes + 1));
}

TEST_F(FlowTest, SlotsAndStateByte)
{
    OBJ_GameObject* object = Object(Tracks({}));
    AI_Glob_SetObject(object, 2);
    EXPECT_EQ(AI_Glob_GetObject(2), object);
    // Slot 3 is out of range: the store is ignored and reading it gives null.
    AI_Glob_SetObject(object, 3);
    EXPECT_EQ(AI_Glob_GetObject(3), nullptr);
    EXPECT_EQ(AI_Glob_ClearObject(2), 2);
    EXPECT_EQ(AI_Glob_GetObject(2), nullptr);
    // One byte is kept: of 0x1234 the low half, 0x34, remains.
    AI_Inst_SetStateByte(object, 0x1234);
    EXPECT_EQ(object->extended->aiState, 0x34);
    EXPECT_EQ(AI_Inst_IsModel(object, object->extended->ai->model), 1);
    EXPECT_EQ(AI_Inst_IsModel(object, nullptr), 0);
}

// Whether its world is loaded or being closed (no longer among the loaded ones while its objects go one
// by one), a removed object leaves the listener arrays of the objects still there.
TEST_F(FlowTest, ARemovedObjectLeavesListenerArraysAndSlot2)
{
    for (const bool closing : {false, true})
    {
        SCOPED_TRACE(closing ? "its world being closed" : "its world loaded");
        AI_Function* e = Compiled(Logs);
        AI_Instance* observedInstance = Tracks({e});
        OBJ_GameObject* observed = Object(observedInstance);
        WOR_World* world = World();
        // Removal has to find the observed object through its world's table to clean its listener
        // array.
        WOR_Table_Push(&world->allObjects, observed);
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        if (!closing)
        {
            LST_PushObject(&ENG_LoadedWorlds, reinterpret_cast<OBJ_GameObject*>(world));
        }
        AI_Instance* universe = Tracks({e});
        ENG_UniverseInstance = universe;
        OBJ_GameObject* universeObject = Object(universe);
        OBJ_GameObject* gone = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
        gone->extended->ai = Tracks({e});
        gone->secondFlags |= OBJ_SF_PRESENT;
        gone->thirdFlags |= AI_kObjPlaced;
        // In the closing case the list of loaded worlds is empty, so the world can be reached
        // through the removed object itself. In the other case the object names no world and the
        // list has to do.
        gone->world = closing ? world : nullptr;
        AI_Flow_SetEventListener(gone, observed, 0, e);
        // The universe's object is not pushed into the world's table, so its listeners have to be
        // cleaned separately.
        AI_Flow_SetEventListener(gone, universeObject, 0, e);
        AI_Glob_SetObject(gone, 2);
        // The instance came from Tracks, so the object lets go of it before it is removed.
        gone->extended->ai = nullptr;
        OBJ_GameObject_Remove(gone, 0);
        EXPECT_EQ(AI_Listeners(observedInstance)[0].listener, nullptr);
        EXPECT_EQ(AI_Listeners(observedInstance)[0].function, nullptr);
        EXPECT_EQ(AI_Listeners(universe)[0].listener, nullptr);
        EXPECT_EQ(AI_Glob_GetObject(2), nullptr);
        // The events that would have reached the removed object touch nothing freed.
        EXPECT_EQ(AI_RaiseEvent(observed, 0), 1);
        EXPECT_TRUE(g_log.empty());
        // Undone in each round, because the next one initialises the list again.
        MEM_PairArray_Free(&ENG_LoadedWorlds);
        WOR_Table_Remove(&world->allObjects, observed);
    }
}

} // namespace aiflow_test
