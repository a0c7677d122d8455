/*
 * Runs short node programs through the script interpreter and checks what they leave in the
 * instance's variables, the two stacks, the locals area and the interpreter's globals. RunSnippet
 * assembles a program, links it to a new instance and runs it once, keeping both in members so
 * that a test can run the function again. A second run needs the cursor put back on the first node
 * and the current instances set. Tests of dynamic calls parse a translation table first, then load
 * the nodes, then call AI_FixDynFunctions, so the run inside RunSnippet still meets an unbound
 * call.
 */
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiload.h"
#include "engine/ai/airefpatch.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace tvm_tools;

namespace aiinterp_test
{
AiVariablesFile Vars()
{
    // The start values matter to the tests: i is 7 and r is 0, and the elements of a2 and a3 equal
    // their own positions, so a value read from them is the element number the index arithmetic
    // produced.
    AiVariablesFile v;
    v.variables = {AiScalar("i", 33, {7}), AiScalar("r", 33, {0}), AiArray("a1", 33, {3}, {10, 11, 12}),
                   AiArray("a2", 33, {2, 3}, {0, 1, 2, 3, 4, 5}),
                   AiArray("a3", 33, {2, 2, 2}, {0, 1, 2, 3, 4, 5, 6, 7})};
    return v;
}

class InterpTest : public AiTest
{
protected:
    AI_Instance* m_instance = nullptr;
    AI_Function* m_function = nullptr;

    // Variable names resolve against the same layout the instance is built from, so offsets in the
    // nodes fit its live block. A second call in one test replaces both members and starts again
    // from the values in Vars().
    AI_Word RunSnippet(const std::function<void(AiAssembler&)>& build, std::int32_t frameSize = 0)
    {
        AiAssembler a(AiVariableMap(Vars()));
        build(a);
        m_function = FunctionNamingRecords(a.Finish(), frameSize);
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_NE(m_function, nullptr);
        m_instance = Instance(Vars(), {m_function});
        return Run(m_function, m_instance);
    }

    // Reads the first word of the variable in the live block. For an array that is a dimension
    // word and not an element, so Var("a1") gives 3.
    std::int32_t Var(const char* name) const
    {
        std::int32_t w;
        std::memcpy(&w, m_instance->live + AiVariableMap(Vars()).at(name).offset, 4);
        return w;
    }
};

TEST_F(InterpTest, PushedVariableIsAssignedThroughItsAddress)
{
    // The pushed variable has to keep its address along with its value: "=" stores 3 through it,
    // where a plain copy of 7 would leave i unchanged.
    RunSnippet([](AiAssembler& x) { x.Var("i").Int(3).Op("="); });
    EXPECT_EQ(Var("i"), 3);
}

TEST_F(InterpTest, TakeIntRoundsTiesToEven)
{
    struct Case
    {
        float in;
        std::int32_t out;
    };
    // The first four inputs lie halfway between two integers and go to the even one: 2.5 to 2, 3.5
    // to 4, -1.5 to -2. 2.4 is no tie and simply goes to the nearest.
    for (const Case c : {Case{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-1.5f, -2}, {2.4f, 2}})
    {
        AI_Stack_PushFloat(c.in);
        EXPECT_EQ(AI_Stack_TakeInt(), c.out) << c.in;
    }
    // NaN and magnitudes beyond the 32-bit range make a plain C++ cast to int undefined, so these
    // inputs check that the take returns at all.
    for (float odd : {__builtin_nanf(""), 1e30f, -1e30f})
    {
        AI_Stack_PushFloat(odd);
        AI_Stack_TakeInt(); // defined, whatever it gives
    }
    AI_Stack_PushInt(3);
    EXPECT_EQ(AI_Stack_TakeFloat(), 3.0f);
}

TEST_F(InterpTest, ObjectCopyMapsTheGlobalSlots)
{
    // One block supplies two distinct addresses 8 bytes apart. The test compares them as pointers
    // and reads nothing through them.
    auto* objects = static_cast<OBJ_GameObject*>(AI_Alloc(16));
    AI_GlobalObjects[0] = objects;
    AI_GlobalObjects[1] = reinterpret_cast<OBJ_GameObject*>(reinterpret_cast<std::uint8_t*>(objects) + 8);
    const std::uint32_t one = 1;
    const std::uint32_t two = 2;
    // An object value given as a small number n stands for global slot n - 1: word 1 gives slot 0
    // and word 2 gives slot 1. The stack hands back the last push first, so slot 1 is expected
    // before slot 0.
    AI_Stack_PushTyped(&one, AI_kTypeObject);
    AI_Stack_PushTyped(&two, AI_kTypeObject);
    EXPECT_EQ(AI_Stack_TakeObject(), AI_GlobalObjects[1]);
    EXPECT_EQ(AI_Stack_TakeObject(), AI_GlobalObjects[0]);
    // The slots are emptied before the block is freed, so no global keeps an address into freed
    // memory.
    AI_GlobalObjects[0] = AI_GlobalObjects[1] = nullptr;
    MEM_Free(objects);
}

TEST_F(InterpTest, RunFunctionResults)
{
    // An array that starts with its end node returns that node.
    const AI_Word end = RunSnippet([](AiAssembler&) {});
    EXPECT_EQ(end, AI_NodeWord(m_function->nodes));
    // A cursor word below 7 is the result and nothing runs.
    AI_Word cursor = 3;
    EXPECT_EQ(AI_RunFunction(m_function, &cursor, 0, 0, false), 3u);
    // A compiled start without a callback runs nothing.
    cursor = AI_kCompiledStart;
    EXPECT_EQ(AI_RunFunction(m_function, &cursor, 0, 0, false), 0u);
}

TEST_F(InterpTest, CompiledCallbackRunsInPlaceOfTheNodes)
{
    // Static, so that the lambda can count without a capture; a lambda that captures does not
    // convert to a plain function pointer.
    static int calls = 0;
    RunSnippet([](AiAssembler& x) { x.Var("i").Op("++"); });
    m_function->compiled = [] { return ++calls, 1000; };
    AI_Word cursor = AI_kCompiledStart;
    EXPECT_EQ(AI_RunFunction(m_function, &cursor, 0, 0, false), 1000u);
    EXPECT_EQ(calls, 1);
    // The nodes would have raised i to 9 had they run beside the callback.
    EXPECT_EQ(Var("i"), 8); // from the first run only
    m_function->compiled = nullptr;
}

TEST_F(InterpTest, JumpResumesAtItsTarget)
{
    // Jump 2053 ends the run with 0 and leaves the cursor on its target, so the increment behind
    // the label waits for the next run: i is still 7 here and 8 after it.
    EXPECT_EQ(RunSnippet([](AiAssembler& x) { x.Jump(2053, "next").Label("next").Var("i").Op("++"); }), 0u);
    EXPECT_EQ(Var("i"), 7);
    AI_Word result = AI_RunFunction(m_function, &m_cursor, 0, 0, false);
    // Results from AI_kCodeLimit up are node words, here the end node, and not small result codes.
    EXPECT_GE(result, AI_kCodeLimit);
    EXPECT_EQ(Var("i"), 8);
}

TEST_F(InterpTest, NestedRunRestoresTheCallersStores)
{
    RunSnippet([](AiAssembler& x) { x.Int(1).Op(2102).Local(4, 33).Int(9).Op("="); }, 16);
    // Five different values, none of them zero, so a store that the nested run fails to put back
    // shows up in the checks below.
    AI_FrameBase = 40;
    AI_ParamOffset = 8;
    AI_ParamCount = 2;
    AI_FrameExtent = 12;
    AI_StackOffset = 5;
    AI_Word cursor = AI_NodeWord(m_function->nodes);
    AI_RunFunction(m_function, &cursor, 0, 5, true);
    EXPECT_EQ(AI_FrameBase, 40u);
    EXPECT_EQ(AI_ParamOffset, 8u);
    EXPECT_EQ(AI_ParamCount, 2u);
    EXPECT_EQ(AI_FrameExtent, 12u);
    EXPECT_EQ(AI_StackOffset, 5u);
    std::int32_t local;
    // The nested frame begins 128 bytes above the caller's base of 40, so its local at offset 4
    // lies at byte 172 of the locals area.
    std::memcpy(&local, AI_Locals + 40 + 128 + 4, 4);
    EXPECT_EQ(local, 9);
}

TEST_F(InterpTest, ElementAddresses)
{
    std::uint32_t array[1 + 3 + 8] = {2, 2, 2};
    auto* base = reinterpret_cast<std::uint8_t*>(array);
    EXPECT_EQ(AI_Array_GetElement1(AI_kTypeInt, base, 2), base + 4 + 8);
    std::uint32_t two[2 + 2 * 3] = {2, 3}; // the dimension words, then the elements
    auto* b2 = reinterpret_cast<std::uint8_t*>(two);
    // Two dimension words take 8 bytes. The first index runs fastest and belongs to the last
    // dimension, 3, so (1, 1) is element 1 + 3 * 1 = 4, at byte 24.
    EXPECT_EQ(AI_Array_GetElement2(AI_kTypeInt, b2, 1, 1), b2 + 8 + 4 * (1 + 3 * 1));
    std::uint32_t three[3 + 3 * 4 * 3 * 2] = {4, 3, 2};
    auto* b3 = reinterpret_cast<std::uint8_t*>(three);
    // With dimensions 4, 3, 2 the indices 1, 2, 3 give 1 + 2 * (2 + 3 * 3) = 23, the last of the
    // 24 vectors. At 12 bytes each, behind 12 bytes of dimensions, it starts at byte 288.
    EXPECT_EQ(AI_Array_GetElement3(AI_kTypeVector, b3, 1, 2, 3), b3 + 12 + 12 * (1 + 2 * (2 + 3 * 3)));
}

TEST_F(InterpTest, ArrayNodesReadTheirElements)
{
    // The indices go on the value stack before the array node, which takes as many as its second
    // argument says and leaves the element. a1 at index 2 holds 12.
    RunSnippet(
        [](AiAssembler& x)
        {
            x.Var("r").Int(2).VarArray("a1", 1).Op("=");
            x.Var("i").Int(1).Int(1).VarArray("a2", 2).Op("=");
        });
    EXPECT_EQ(Var("r"), 12);
    EXPECT_EQ(Var("i"), 4); // i + 3 j with i = 1, j = 1
    AI_ResetInterpreter();
    // This snippet gets an instance of its own in which r is 0 again, so the 5 can come only from
    // a3.
    RunSnippet([](AiAssembler& x) { x.Var("r").Int(1).Int(0).Int(1).VarArray("a3", 3).Op("="); });
    EXPECT_EQ(Var("r"), 5); // i + 2 (j + 2 k) with i = 1, j = 0, k = 1
}

// One map serves operators, types and natives. The position it gives counts within the table the
// id belongs to, so a caller must know which table to index with it.
TEST_F(InterpTest, IdMapSendsEveryIdToItsPosition)
{
    for (int i = 0; i < AI_kOperatorCount; ++i)
    {
        EXPECT_EQ(AI_IdMap[AI_Operators[i].key], i);
    }
    for (int i = 0; i < AI_kTypeCount; ++i)
    {
        EXPECT_EQ(AI_IdMap[AI_TypeId(i)], i);
    }
    EXPECT_EQ(AI_IdMap[6000], AI_IdMap[6000]);
    EXPECT_EQ(AI_NativeTable[AI_IdMap[6000]].key, 6000u);
    // 5000 and 0 belong to no table and must give the marker, since an ordinary position would
    // lead to an unrelated entry.
    EXPECT_EQ(AI_IdMap[5000], AI_kNoPosition);
    EXPECT_EQ(AI_IdMap[0], AI_kNoPosition);
    EXPECT_EQ(AI_TypeSize(25), 4u);
}

TEST_F(InterpTest, RunNodesSkipsTheLeadingMemberAccess)
{
    // In the run inside RunSnippet the member access on 0 takes the target away and i stays 7. The
    // 8 below therefore comes from AI_RunNodes alone.
    RunSnippet([](AiAssembler& x) { x.Int(0).Op(2054).Var("i").Op("++"); });
    // AI_RunNodes is called directly here, so the test sets the instances the nodes work on.
    AI_CurInstance = AI_CallInstance = m_instance;
    AI_RunNodes(m_function->nodes);
    EXPECT_EQ(Var("i"), 8); // the member access on 0 would have left no target
}

TEST_F(InterpTest, BoundsEndRunsCleanly)
{
    struct BoundCase
    {
        const char* name;
        std::function<void(AiAssembler&)> build;
        AI_Word result; // 1 for an overflow; else the run goes on to the end node
        const char* log;
    };
    // Jump 2300 goes back to its label within the same run, which lets the first two cases push
    // until a stack is full. A result of 2 in this table is only a marker for a run that reaches
    // its end node.
    const BoundCase cases[] = {
        {"value stack overflow", [](AiAssembler& x) { x.Label("l").Int(1).Jump(2300, "l"); }, 1,
         "value stack overflow"},
        {"parameter stack overflow", [](AiAssembler& x) { x.Label("l").Int(1).Op(2102).Jump(2300, "l"); }, 1,
         "parameter stack overflow"},
        {"value stack underflow", [](AiAssembler& x) { x.Op("+").Op("+"); }, 2, "value stack underflow"},
        {"parameter stack underflow", [](AiAssembler& x) { x.Op(2103); }, 2, "parameter stack underflow"},
        {"local past the area", [](AiAssembler& x) { x.Local(15358, 33).Int(1).Op("="); }, 2, "passes the locals area"},
        {"index past its dimension", [](AiAssembler& x) { x.Int(3).VarArray("a1", 1).Int(1).Op("="); }, 2,
         "outside its dimension"},
        {"negative index", [](AiAssembler& x) { x.Int(-1).VarArray("a1", 1).Int(1).Op("="); }, 2,
         "outside its dimension"},
        {"list past the area", [](AiAssembler& x) { x.Int(1).Int(5000).List(0); }, 2, "passes the locals area"},
        {"event value without event", [](AiAssembler& x) { x.EventValue(41); }, 2, "without a playing event"},
        // Nodes only a dynamic call consumes, reached by the run itself (damaged data).
        {"stray argument end", [](AiAssembler& x) { x.Int(1).ArgsEnd(); }, 1, "outside its dynamic call"},
        {"stray body end", [](AiAssembler& x) { x.BodyEnd().Int(1); }, 1, "outside its dynamic call"},
    };
    for (const BoundCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case before may have stopped with full stacks, so each one starts from a reset
        // interpreter.
        AI_ResetInterpreter();
        const AI_Word result = RunSnippet(c.build);
        if (c.result == 1)
        {
            EXPECT_EQ(result, 1u);
            // A run that is broken off also clears its cursor, so it leaves no node to resume
            // from.
            EXPECT_EQ(m_cursor, 0u);
        }
        else
        {
            EXPECT_GE(result, AI_kCodeLimit);
        }
        EXPECT_TRUE(Logged(c.log));
        // Index -1 of a1 would lie 4 bytes before its elements, which is its dimension word.
        // Finding 3 there shows that the store of 1 did not land.
        EXPECT_EQ(Var("a1"), 3);
        EXPECT_EQ(Var("i"), 7);
    }
}

TEST_F(InterpTest, DynamicCallsRunTheirBodiesInTheirOwnFrames)
{
    // One entry: id 300, result type 33 and two parameters of type 33.
    const auto table = WriteAiTranslationText({{300, 0, 0, 33, {33, 33}, {}}});
    // The parser returns null on success.
    ASSERT_EQ(
        AI_ParseTranslationTable(reinterpret_cast<const char*>(table.data()), static_cast<std::uint32_t>(table.size())),
        nullptr);
    // r := sum(3, 4), the body adding its two parameters into a result on the parameter stack; the
    // body also records its frame base through a local.
    RunSnippet(
        [](AiAssembler& x)
        {
            x.Call(300).Int(3).Op(2102).Int(4).Op(2102).ArgsEnd();
            x.Var("r").Op(2103).Op("=");
            x.Body(300).Local(0, 33).Int(0).Op(2104).Int(1).Op(2104).Op("+").Op("=");
            x.Int(2).Op(2105).Local(0, 33).Op(2102).Op(2100).Int(99).Op(2102).BodyEnd();
        });
    EXPECT_EQ(Var("r"), 0); // the fix-ups have not run: the call runs nothing
    // Binds the loaded body to its table entry. It has to come after the nodes are loaded, because
    // the entry points into their array.
    AI_FixDynFunctions();
    // The first run left the cursor elsewhere, so it goes back to the first node.
    m_cursor = AI_NodeWord(m_function->nodes);
    AI_ResetInterpreter();
    AI_CurInstance = AI_CallInstance = m_instance;
    AI_RunFunction(m_function, &m_cursor, 0, 0, false);
    // 3 + 4, handed over on the parameter stack. The 99 behind node 2100 must not be reached, or r
    // would take that instead.
    EXPECT_EQ(Var("r"), 7);
    EXPECT_EQ(AI_DynDepth, 0u);
    EXPECT_EQ(AI_ContextDepth, 0u);
    std::int32_t local;
    // The body's frame starts at AI_kFirstDynFrame, apart from the caller's. Its local can still
    // be read after the call, since returning does not wipe the area.
    std::memcpy(&local, AI_Locals + AI_kFirstDynFrame, 4);
    EXPECT_EQ(local, 7);
}

TEST_F(InterpTest, MissingDynamicFunctionLeavesTheCallHarmless)
{
    // No table entry has id 444, so the fix-up finds nothing to bind to this call.
    RunSnippet([](AiAssembler& x) { x.Call(444).Int(3).Op(2102).ArgsEnd().Var("i").Op("++"); });
    AI_FixDynFunctions();
    AI_ResetInterpreter();
    m_cursor = AI_NodeWord(m_function->nodes);
    AI_CurInstance = AI_CallInstance = m_instance;
    AI_RunFunction(m_function, &m_cursor, 0, 0, false);
    // One increment from each of the two runs, 7 to 8 to 9: the unbound call does not stop the
    // nodes after it.
    EXPECT_EQ(Var("i"), 9);
    // The argument pushed for the call is gone too, though no body took it.
    EXPECT_EQ(AI_ParamCount, 0u);
}

TEST_F(InterpTest, FreedNodesLeaveNoBodyBehind)
{
    const auto table = WriteAiTranslationText({{301, 0, 0, 0, {}, {}}});
    AI_ParseTranslationTable(reinterpret_cast<const char*>(table.data()), static_cast<std::uint32_t>(table.size()));
    AiAssembler a;
    a.Body(301).Op(2100).BodyEnd();
    AI_Function* f = Function(a.Finish());
    AI_FixDynFunctions();
    ASSERT_EQ(AI_FindDynFunction(301)->body, f->nodes);
    // The fixture's list gives up the function first, so that teardown does not free it a second
    // time.
    std::erase(m_loose, f);
    AI_FreeFunction(f);
    // The entry pointed into the freed node array; without this reset a later call would run freed
    // memory.
    EXPECT_EQ(AI_FindDynFunction(301)->body, nullptr);
}

TEST_F(InterpTest, FixupTakesAFieldAsIndexOrId)
{
    // The entry with id 500 sits at index 0 and the one with id 0 at index 1, so an index and an
    // id cannot be confused in the checks.
    const auto table = WriteAiTranslationText({{500, 0, 0, 0, {}, {}}, {0, 0, 0, 0, {}, {}}});
    AI_ParseTranslationTable(reinterpret_cast<const char*>(table.data()), static_cast<std::uint32_t>(table.size()));
    AiAssembler a;
    a.Body(1).BodyEnd().Body(500).BodyEnd();
    AI_Function* f = Function(a.Finish());
    AI_FixDynFunctions();
    // Field 1 is below the entry count: the index of the entry with id 0. Field 500 is the id itself.
    EXPECT_EQ(AI_FindDynFunction(0)->body, f->nodes);
    // Each body takes two nodes, its start and its end, so the second one begins at node 2.
    EXPECT_EQ(AI_FindDynFunction(500)->body, f->nodes + 2);
}

TEST_F(InterpTest, ReferencePatchesOnlyInInterpretedMode)
{
    // The same reference is loaded twice, first in the mode the fixture runs in and then with
    // AI_CompiledMode at 0. Only the second load enters its node in the patch list.
    AiAssembler a;
    a.Ref(43, 0x4B000001);
    AI_Function* f = Function(a.Finish());
    EXPECT_EQ(AI_RefPatch_NodeCount(), 0u);
    AI_CompiledMode = 0;
    AiAssembler b;
    b.Ref(43, 0x4B000001);
    AI_Function* g = Function(b.Finish());
    EXPECT_EQ(AI_RefPatch_NodeCount(), 1u);
    void* target = AI_Alloc(4);
    void* out = target;
    // Registration goes by the address of the local pointer, so the same address has to be
    // unregistered before it goes out of scope.
    AI_RefPatch_Register(0x4B000001, &out);
    AI_RefPatch_Apply();
    EXPECT_EQ(g->nodes[0].operand, ADDR32_FromPtr(target));
    EXPECT_EQ(f->nodes[0].operand, 0u); // unlisted key: names nothing
    AI_RefPatch_Unregister(&out);
    AI_RefPatch_Clear();
    // Puts the mode back for the tests that follow.
    AI_CompiledMode = 1;
    MEM_Free(target);
}
TEST_F(InterpTest, DynamicCallThroughMemberAccessRunsOnTheTarget)
{
    const auto table = WriteAiTranslationText({{302, 0, 0, 0, {}, {}}});
    AI_ParseTranslationTable(reinterpret_cast<const char*>(table.data()), static_cast<std::uint32_t>(table.size()));
    // A second instance with the same variables, so a store into the wrong instance shows as a
    // changed i in the other.
    AI_Instance* universe = Instance(Vars());
    ENG_UniverseInstance = universe;
    RunSnippet(
        [&](AiAssembler& x)
        {
            // The member access redirects just the next node, the call. The body then runs on the
            // other instance, while r behind the call belongs to the caller again.
            x.Constant(40, ADDR32_FromPtr(universe)).Op(2054).Call(302).ArgsEnd().Var("r").Int(1).Op("=");
            x.Body(302).Var("i").Int(42).Op("=").BodyEnd();
        });
    AI_FixDynFunctions();
    AI_ResetInterpreter();
    m_cursor = AI_NodeWord(m_function->nodes);
    AI_CurInstance = AI_CallInstance = m_instance;
    AI_RunFunction(m_function, &m_cursor, 0, 0, false);
    ENG_UniverseInstance = nullptr;
    std::int32_t value;
    // i is the first variable, so its value stands at the start of the block.
    std::memcpy(&value, universe->live, 4);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(Var("i"), 7);
    EXPECT_EQ(Var("r"), 1); // the caller's context is back, its target reset
    EXPECT_EQ(AI_CurInstance, m_instance);
    EXPECT_EQ(AI_CallInstance, m_instance);
}
TEST_F(InterpTest, NestedDynamicFramesFollowTheExtent)
{
    const auto table = WriteAiTranslationText({{310, 0, 0, 0, {}, {}}, {311, 0, 0, 0, {}, {}}});
    AI_ParseTranslationTable(reinterpret_cast<const char*>(table.data()), static_cast<std::uint32_t>(table.size()));
    RunSnippet(
        [](AiAssembler& x)
        {
            x.Call(310).ArgsEnd();
            x.Body(310).Local(0, 33).Int(5).Op("=").Call(311).ArgsEnd().BodyEnd();
            x.Body(311).Local(0, 33).Int(9).Op("=").BodyEnd();
        });
    AI_FixDynFunctions();
    AI_ResetInterpreter();
    m_cursor = AI_NodeWord(m_function->nodes);
    AI_CurInstance = AI_CallInstance = m_instance;
    AI_RunFunction(m_function, &m_cursor, 0, 0, false);
    std::int32_t outer;
    std::int32_t inner;
    std::memcpy(&outer, AI_Locals + AI_kFirstDynFrame, 4);
    // The inner frame starts behind the outer one's extent plus 128 bytes: the outer local takes 4
    // bytes, so the inner local lies 132 bytes further on and does not overwrite the 5.
    std::memcpy(&inner, AI_Locals + AI_kFirstDynFrame + 4 + 128, 4);
    EXPECT_EQ(outer, 5);
    EXPECT_EQ(inner, 9);
    EXPECT_EQ(AI_FrameBase, 0u);
}
TEST_F(InterpTest, EventValuePushesThePlayingEventsWord)
{
    auto* word = static_cast<std::uint32_t*>(AI_Alloc(4));
    *word = 77;
    // The pointer must be set while the snippet runs, because the node reads through it. It is
    // cleared again before the word is freed.
    AI_PlayingEventValue = word;
    RunSnippet([](AiAssembler& x) { x.Var("r").EventValue(33).Op("="); });
    AI_PlayingEventValue = nullptr;
    EXPECT_EQ(Var("r"), 77);
    MEM_Free(word);
}

} // namespace aiinterp_test
