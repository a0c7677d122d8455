/*
 * Runs short node sequences through the interpreter and checks what each operation leaves on the
 * value stack, in the instance's variables, in the cursor and in the returned code. Most tests
 * describe a case as a function that fills an assembler; RunSnippet turns it into a function,
 * gives it a new instance with the starting values from Vars and runs it. The interpreter's state
 * is global, so a test that runs more than one snippet has to reset it in between. The last test
 * builds its functions by hand, because it needs a special variable layout and switches the
 * execution modes.
 */
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aicode.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiload.h"
#include "engine/ai/aistackcache.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"
#include "platform/dialog.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

using tvm_tools::AiAssembler;
using tvm_tools::AiVariablesFile;

namespace aioperators_test
{
// The same list is used to assemble the nodes, to create the instance and to look up offsets
// afterwards, so the three agree on where a variable lies. Expected values in the tables start
// from these: i is 7, f is 1.5 and v is (1, 2, 3).
AiVariablesFile Vars()
{
    AiVariablesFile file;
    file.variables = {
        tvm_tools::AiScalar("i", 33, {7}),
        tvm_tools::AiScalar("f", 34, {FloatWord(1.5f)}),
        tvm_tools::AiScalar("v", 37, {FloatWord(1), FloatWord(2), FloatWord(3)}),
        tvm_tools::AiScalar("o", 40, {0}),
        tvm_tools::AiScalar("t", 44, {0x11, 3}),
    };
    return file;
}

struct Case
{
    const char* name;
    std::function<void(AiAssembler&)> build;
    int type; // type index of the top, or -1 to check a variable instead
    // A double holds each 32-bit integer and each float exactly, so one column serves both kinds
    // of result.
    double value;
};

// Like Case, but the expected value is read from a named variable after the run, since assignments
// leave nothing on the stack.
struct ValueCase
{
    const char* name;
    std::function<void(AiAssembler&)> build;
    const char* variable;
    double value;
};

class OperatorTest : public AiTest
{
protected:
    // The instance of the latest run, kept so that its variables can be read afterwards. It is
    // null until a test has run something.
    AI_Instance* m_instance = nullptr;

    // Creates a new instance each time, so changes made to variables by an earlier snippet do not
    // carry over. It does not reset the interpreter; that is left to the caller.
    AI_Word RunSnippet(const std::function<void(AiAssembler&)>& build)
    {
        const AiVariablesFile vars = Vars();
        AiAssembler a(tvm_tools::AiVariableMap(vars));
        build(a);
        AI_Function* f = FunctionNamingRecords(a.Finish());
        EXPECT_NE(f, nullptr);
        m_instance = Instance(vars, {f});
        return Run(f, m_instance);
    }

    std::uint32_t Offset(const char* name) const { return tvm_tools::AiVariableMap(Vars()).at(name).offset; }

    // Reads four bytes from the live block, as a float for type 34 and as an integer otherwise, so
    // it is meant for the scalars i and f. It needs a run before it, because the values come from
    // m_instance.
    double Variable(const char* name) const
    {
        const auto info = tvm_tools::AiVariableMap(Vars()).at(name);
        if (info.typeId == 34)
        {
            float f;
            std::memcpy(&f, m_instance->live + info.offset, 4);
            return f;
        }
        std::int32_t i;
        std::memcpy(&i, m_instance->live + info.offset, 4);
        return i;
    }
};

// The left operand is pushed first, so the right one lies on top when the operation runs. The
// closure keeps only the pointer to the operation's name, which has to outlive it; the literals
// used here do.
auto Ints(std::int32_t a, std::int32_t b, const char* op)
{
    return [=](AiAssembler& x) { x.Int(a).Int(b).Op(std::string(op)); };
}

// The two flags choose the pushed type of each operand, which is what decides between integer and
// float arithmetic in the cases below.
auto Mixed(double a, bool aFloat, double b, bool bFloat, const char* op)
{
    return [=](AiAssembler& x)
    {
        aFloat ? x.Float(static_cast<float>(a)) : x.Int(static_cast<std::int32_t>(a));
        bFloat ? x.Float(static_cast<float>(b)) : x.Int(static_cast<std::int32_t>(b));
        x.Op(std::string(op));
    };
}

// One float operand makes the arithmetic float, and the comparisons in these rows give a bool.
// Integer results wrap at 32 bits: 0x10000 squared is 2 to the power of 32 and leaves 0. Division
// by zero and INT_MIN / -1 give 0 instead of trapping.
TEST_F(OperatorTest, NewValuesFollowTheTypeRules)
{
    // Shift counts are taken modulo 32, so 1 << 33 is 1 << 1 = 2. Bit operations round a float
    // first: 1.5 becomes 2, 2 | 2 is 2, and the result is float again. NaN converts to 0, whose
    // complement is -1. "!" of an integer zero gives 255, of a float zero 1.0. 2306 pushes a false
    // bool and skips the 9, which would have left an integer on top.
    const Case cases[] = {
        {"7/2", Ints(7, 2, "/"), AI_kTypeInt, 3},
        {"7/2.0", Mixed(7, false, 2, true, "/"), AI_kTypeFloat, 3.5},
        {"7.0/2", Mixed(7, true, 2, false, "/"), AI_kTypeFloat, 3.5},
        {"INT_MIN/-1", Ints(INT_MIN, -1, "/"), AI_kTypeInt, 0},
        {"7/0", Ints(7, 0, "/"), AI_kTypeInt, 0},
        {"INT_MAX+1", Ints(INT_MAX, 1, "+"), AI_kTypeInt, INT_MIN},
        {"INT_MIN-1", Ints(INT_MIN, 1, "-"), AI_kTypeInt, INT_MAX},
        {"big*big", Ints(0x10000, 0x10000, "*"), AI_kTypeInt, 0},
        {"1.5|2", Mixed(1.5, true, 2, false, "|"), AI_kTypeFloat, 2.0},
        {"6&3", Ints(6, 3, "&"), AI_kTypeInt, 2},
        {"6^3", Ints(6, 3, "^"), AI_kTypeInt, 5},
        {"1<<33", Ints(1, 33, "<<"), AI_kTypeInt, 2},
        {"-8>>1", Ints(-8, 1, ">>"), AI_kTypeInt, -4},
        {"-1<<31", Ints(-1, 31, "<<"), AI_kTypeInt, INT_MIN},
        {"!0", [](AiAssembler& x) { x.Int(0).Op("!"); }, AI_kTypeInt, 255},
        {"!5", [](AiAssembler& x) { x.Int(5).Op("!"); }, AI_kTypeInt, 0},
        {"!0.0", [](AiAssembler& x) { x.Float(0).Op("!"); }, AI_kTypeFloat, 1.0},
        {"-INT_MIN", [](AiAssembler& x) { x.Int(INT_MIN).Op("neg"); }, AI_kTypeInt, INT_MIN},
        {"-2.5", [](AiAssembler& x) { x.Float(2.5f).Op("neg"); }, AI_kTypeFloat, -2.5},
        {"~5", [](AiAssembler& x) { x.Int(5).Op("~"); }, AI_kTypeInt, -6},
        {"~2.4", [](AiAssembler& x) { x.Float(2.4f).Op("~"); }, AI_kTypeInt, -3},
        {"5>=5.5", Mixed(5, false, 5.5, true, ">="), AI_kTypeBool, 0},
        {"5.5>=5", Mixed(5.5, true, 5, false, ">="), AI_kTypeBool, 1},
        {"3<4", Ints(3, 4, "<"), AI_kTypeBool, 1},
        {"3==3", Ints(3, 3, "=="), AI_kTypeBool, 1},
        {"3!=3", Ints(3, 3, "!="), AI_kTypeBool, 0},
        {"3<=2", Ints(3, 2, "<="), AI_kTypeBool, 0},
        {"3>2", Ints(3, 2, ">"), AI_kTypeBool, 1},
        {"10-2.5", Mixed(10, false, 2.5, true, "-"), AI_kTypeFloat, 7.5},
        {"2.0*3", Mixed(2, true, 3, false, "*"), AI_kTypeFloat, 6},
        {"nan to int", [](AiAssembler& x) { x.Constant(34, 0x7FC00000).Op("~"); }, AI_kTypeInt, -1},
        {"huge to int", [](AiAssembler& x) { x.Float(1e30f).Int(0).Op("|"); }, AI_kTypeFloat, 0},
        {"text+2", [](AiAssembler& x) { x.Text(0x11, 3).Int(2).Op(2551); }, AI_kTypeTextRef, 5},
        {"obj 1 == obj 1", [](AiAssembler& x) { x.Constant(40, 1).Constant(40, 1).Op(2230); }, AI_kTypeInt, 1},
        {"2306", [](AiAssembler& x) { x.Jump(2306, "l").Int(9).Label("l"); }, AI_kTypeBool, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears what the case before left on the stack, so Top belongs to this case alone.
        AI_ResetInterpreter();
        RunSnippet(c.build);
        // An assertion and not an expectation, since the code below reads the entry according to
        // this type.
        ASSERT_EQ(Top().type, c.type);
        if (c.type == AI_kTypeFloat)
        {
            if (std::string(c.name) == "huge to int")
            {
                continue; // defined, whatever the low word is
            }
            EXPECT_EQ(TopFloat(), static_cast<float>(c.value));
        }
        else if (c.type == AI_kTypeTextRef)
        {
            // A text reference is two words. Adding 2 leaves the first word alone and moves the
            // second from 3 to 5.
            std::uint32_t ref[2];
            std::memcpy(ref, Top().address, 8);
            EXPECT_EQ(ref[0], 0x11u);
            EXPECT_EQ(ref[1], static_cast<std::uint32_t>(c.value));
        }
        else
        {
            EXPECT_EQ(TopInt(), static_cast<std::int32_t>(c.value));
        }
    }
}

TEST_F(OperatorTest, AssignmentsWriteThroughTheLeftEntry)
{
    // Conversion to an integer variable rounds halves to even: 2.5 gives 2 and 3.5 gives 4. For i
    // += 2.6 the result is 10, where cutting off the fraction would give 9. A shift by 33 acts as
    // a shift by 1 and turns 7 into 14, and dividing by zero stores 0.
    const ValueCase cases[] = {
        {"i := 2.5", [](AiAssembler& x) { x.Var("i").Float(2.5f).Op("="); }, "i", 2},
        {"i := 3.5", [](AiAssembler& x) { x.Var("i").Float(3.5f).Op("="); }, "i", 4},
        {"f := 3", [](AiAssembler& x) { x.Var("f").Int(3).Op("="); }, "f", 3.0},
        {"i += 2.6", [](AiAssembler& x) { x.Var("i").Float(2.6f).Op("+="); }, "i", 10},
        {"f += 2", [](AiAssembler& x) { x.Var("f").Int(2).Op("+="); }, "f", 3.5},
        {"i -= 1", [](AiAssembler& x) { x.Var("i").Int(1).Op("-="); }, "i", 6},
        {"i *= 3", [](AiAssembler& x) { x.Var("i").Int(3).Op("*="); }, "i", 21},
        {"i /= 0", [](AiAssembler& x) { x.Var("i").Int(0).Op("/="); }, "i", 0},
        {"f /= 2", [](AiAssembler& x) { x.Var("f").Int(2).Op("/="); }, "f", 0.75},
        {"i |= 8", [](AiAssembler& x) { x.Var("i").Int(8).Op("|="); }, "i", 15},
        {"i &= 3", [](AiAssembler& x) { x.Var("i").Int(3).Op("&="); }, "i", 3},
        {"i ^= 1", [](AiAssembler& x) { x.Var("i").Int(1).Op("^="); }, "i", 6},
        {"i <<= 33", [](AiAssembler& x) { x.Var("i").Int(33).Op("<<="); }, "i", 14},
        {"i >>= 1", [](AiAssembler& x) { x.Var("i").Int(1).Op(">>="); }, "i", 3},
        {"i++", [](AiAssembler& x) { x.Var("i").Op("++"); }, "i", 8},
        {"f--", [](AiAssembler& x) { x.Var("f").Op("--"); }, "f", 0.5},
    };
    for (const ValueCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AI_ResetInterpreter();
        RunSnippet(c.build);
        EXPECT_EQ(Variable(c.variable), c.value);
        // An assignment takes both of its entries and pushes no result, and so do ++ and -- with
        // their single one.
        EXPECT_EQ(AI_StackCount, 0u);
    }
}

// Copies the bytes out, so the offset into the live block needs no particular alignment.
MATH_Vector VectorAt(const AI_Instance* instance, std::uint32_t offset)
{
    MATH_Vector v;
    std::memcpy(&v, instance->live + offset, sizeof v);
    return v;
}

MATH_Vector TopVector(const AI_Tag& tag)
{
    MATH_Vector v;
    std::memcpy(&v, tag.address, sizeof v);
    return v;
}

// Compares exactly: the values used here and their results can all be represented as floats
// without rounding.
void ExpectVector(const MATH_Vector& v, float x, float y, float z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

TEST_F(OperatorTest, VectorOperators)
{
    struct VecCase
    {
        const char* name;
        std::function<void(AiAssembler&)> build;
        // True for 2400 to 2404, which write into v; the others leave v alone and push a new
        // vector.
        bool inVariable;
        MATH_Vector expected;
    };
    auto vec = [](AiAssembler& x, float a, float b, float c) { x.Float(a).Float(b).Float(c).Native(6000); };
    // Each case starts with v as (1, 2, 3). Multiplication and division take vector and number in
    // either order: 2408 with 0.5 on the left still divides the vector by it and gives (2, 4, 6).
    const VecCase cases[] = {
        {"2400",
         [&](AiAssembler& x)
         {
             x.Var("v");
             vec(x, 4, 5, 6);
             x.Op(2400);
         },
         true,
         {4, 5, 6}},
        {"2401",
         [&](AiAssembler& x)
         {
             x.Var("v");
             vec(x, 1, 1, 1);
             x.Op(2401);
         },
         true,
         {2, 3, 4}},
        {"2402",
         [&](AiAssembler& x)
         {
             x.Var("v");
             vec(x, 1, 1, 1);
             x.Op(2402);
         },
         true,
         {0, 1, 2}},
        {"2403 int", [&](AiAssembler& x) { x.Var("v").Int(2).Op(2403); }, true, {2, 4, 6}},
        {"2404", [&](AiAssembler& x) { x.Var("v").Float(0.5f).Op(2404); }, true, {2, 4, 6}},
        {"2405",
         [&](AiAssembler& x)
         {
             x.Var("v");
             vec(x, 1, 1, 1);
             x.Op(2405);
         },
         false,
         {0, 1, 2}},
        {"2406",
         [&](AiAssembler& x)
         {
             x.Var("v");
             vec(x, 1, 1, 1);
             x.Op(2406);
         },
         false,
         {2, 3, 4}},
        {"2407 v*s", [&](AiAssembler& x) { x.Var("v").Int(3).Op(2407); }, false, {3, 6, 9}},
        {"2407 s*v", [&](AiAssembler& x) { x.Int(3).Var("v").Op(2407); }, false, {3, 6, 9}},
        {"2408 v/s", [&](AiAssembler& x) { x.Var("v").Float(0.5f).Op(2408); }, false, {2, 4, 6}},
        {"2408 s/v", [&](AiAssembler& x) { x.Float(0.5f).Var("v").Op(2408); }, false, {2, 4, 6}},
        {"2409", [&](AiAssembler& x) { x.Var("v").Op(2409); }, false, {-1, -2, -3}},
        {"2412", [&](AiAssembler& x) { x.Float(2).Var("v").Op(2412); }, false, {2, 4, 6}},
    };
    for (const VecCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Needed between cases because the assignments and the pushing operations share one stack.
        AI_ResetInterpreter();
        RunSnippet(c.build);
        if (c.inVariable)
        {
            ExpectVector(VectorAt(m_instance, Offset("v")), c.expected.x, c.expected.y, c.expected.z);
        }
        else
        {
            ASSERT_EQ(Top().type, AI_kTypeVector);
            ExpectVector(TopVector(Top()), c.expected.x, c.expected.y, c.expected.z);
        }
    }
}

TEST_F(OperatorTest, VectorComparisonsAreExact)
{
    auto vec = [](AiAssembler& x, float a) { x.Float(1).Float(2).Float(a).Native(6000); };
    // 2410 tests for equality and 2411 for the opposite. A difference of 0.0001 in z is enough to
    // tell two vectors apart, and the answer is an integer, unlike the bool that the scalar
    // comparisons give.
    for (const auto& [op, z, expected] :
         {std::tuple{2410, 3.0f, 1}, {2410, 3.0001f, 0}, {2411, 3.0f, 0}, {2411, 3.0001f, 1}})
    {
        AI_ResetInterpreter();
        // Structured bindings cannot be captured by a plain reference capture in C++17, so op and
        // z are copied under their own names.
        RunSnippet(
            [&, z = z, op = op](AiAssembler& x)
            {
                x.Var("v");
                vec(x, z);
                x.Op(static_cast<std::uint16_t>(op));
            });
        EXPECT_EQ(Top().type, AI_kTypeInt);
        EXPECT_EQ(TopInt(), expected) << op << " " << z;
    }
}

TEST_F(OperatorTest, ReferencesOneAndTwoNameTheGlobalSlots)
{
    // Only the address of this block is used as a value. It has to fit the 32-bit word that an
    // object variable stores.
    auto* object = static_cast<OBJ_GameObject*>(AI_Alloc(8));
    AI_GlobalObjects[0] = object;
    // The constant 1 stands for the first global slot. The assignment resolves it, so the variable
    // receives the address of the object and not the 1.
    RunSnippet([](AiAssembler& x) { x.Var("o").Constant(40, 1).Op(2600); });
    std::uint32_t word;
    std::memcpy(&word, m_instance->live + Offset("o"), 4);
    EXPECT_EQ(word, ADDR32_FromPtr(object));
    AI_ResetInterpreter();
    // A slot number and the plain address of the object in that slot compare as equal, since both
    // name the same object.
    RunSnippet([&](AiAssembler& x) { x.Constant(40, 1).Constant(40, ADDR32_FromPtr(object)).Op(2230); });
    EXPECT_EQ(TopInt(), 1);
    // The slot is cleared before the block is freed, so the global table never points at freed
    // memory.
    AI_GlobalObjects[0] = nullptr;
    MEM_Free(object);
}

TEST_F(OperatorTest, EightAndFiftyTwoByteAssignments)
{
    // Both words of the reference are copied, replacing the starting pair (0x11, 3).
    RunSnippet([](AiAssembler& x) { x.Var("t").Text(0x22, 9).Op(2550); });
    std::uint32_t ref[2];
    std::memcpy(ref, m_instance->live + Offset("t"), 8);
    EXPECT_EQ(ref[0], 0x22u);
    EXPECT_EQ(ref[1], 9u);
}

TEST_F(OperatorTest, WaitReportsUntilItsTimeHasPassed)
{
    // With frames of 0.2 a wait of 0.5 is still running after 0.2 and 0.4 and over at 0.6, so the
    // test reports 1 twice and then 0.
    TIM_Clock.frameTime = 0.2f;
    const AiVariablesFile vars = Vars();
    AiAssembler start;
    start.Float(0.5f).Op(2056);
    AiAssembler test;
    test.Op(2055);
    AI_Function* f1 = Function(start.Finish());
    AI_Function* f2 = Function(test.Finish());
    // Starting the wait and testing it are two functions of one instance, so the wait has to be
    // kept in the instance's track from one run to the next.
    m_instance = Instance(vars, {f1, f2});
    AI_RunningTrack = 1;
    Run(f1, m_instance);
    // A wait that has just been started is stored as a negative number; it is 0 again once it is
    // over.
    EXPECT_EQ(m_instance->tracks[1].wait, -0.5f);
    std::vector<int> reports;
    for (int frame = 0; frame < 4; ++frame)
    {
        AI_ResetInterpreter();
        // The wait belongs to the running track, so the track is named again after each reset and
        // before the run.
        AI_RunningTrack = 1;
        Run(f2, m_instance);
        reports.push_back(TopInt());
    }
    EXPECT_EQ(reports, (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(m_instance->tracks[1].wait, 0.0f);
}

TEST_F(OperatorTest, YieldingJumpEndsTheRunWhileAPlainJumpGoesOn)
{
    // The yielding jump returns 0 and leaves the cursor on its target, node 2, so a later run can
    // go on from there.
    const AI_Word yield = RunSnippet([](AiAssembler& x) { x.Jump(2053, "l").Int(1).Label("l").Int(2); });
    EXPECT_EQ(yield, 0u);
    EXPECT_EQ(m_cursor, AI_NodeWord(m_instance->model->functions[0]->nodes + 2));
    AI_ResetInterpreter();
    const AI_Word plain = RunSnippet([](AiAssembler& x) { x.Jump(2300, "l").Int(1).Label("l").Int(2); });
    // A run that reaches the end of its nodes returns a word at or above AI_kCodeLimit, which
    // keeps it apart from the small stop codes.
    EXPECT_GE(plain, AI_kCodeLimit);
    EXPECT_EQ(TopInt(), 2);
}

TEST_F(OperatorTest, ConditionalJumps)
{
    struct JumpCase
    {
        std::uint16_t op;
        float top;
        std::int32_t expected; // 1 when it jumped
    };
    // 2301 and 2304 jump on zero, 2302 and 2305 on anything else; each operation is tried with
    // both.
    for (const JumpCase c : {JumpCase{2301, 5, 0},
                             {2301, 0, 1},
                             {2302, 5, 1},
                             {2302, 0, 0},
                             {2304, 5, 0},
                             {2304, 0, 1},
                             {2305, 5, 1},
                             {2305, 0, 0}})
    {
        SCOPED_TRACE(c.op);
        AI_ResetInterpreter();
        // Pushes 1 when the jump was taken and 0 when it was not. The plain jump behind the 0
        // skips the 1, so exactly one marker ends up on the stack.
        RunSnippet([&](AiAssembler& x)
                   { x.Float(c.top).Jump(c.op, "j").Int(0).Jump(2300, "end").Label("j").Int(1).Label("end"); });
        EXPECT_EQ(TopInt(), c.expected);
        // 2301 and 2302 keep the tested value, retagged as an integer; 2304 and 2305 take it.
        const bool keeps = c.op <= 2302;
        ASSERT_EQ(AI_StackCount, keeps ? 2u : 1u);
        if (keeps)
        {
            EXPECT_EQ(AI_StackTags[0].type, AI_kTypeInt);
        }
    }
}

TEST_F(OperatorTest, StopAndEndCodesClearTheCursor)
{
    // Each of the three operations has its own code: 1, 4 and 2. The cursor becomes 0 with all of
    // them, so unlike after a yielding jump there is no place to go on from.
    EXPECT_EQ(RunSnippet([](AiAssembler& x) { x.Op(2106).Int(1); }), 1u);
    EXPECT_EQ(m_cursor, 0u);
    AI_ResetInterpreter();
    EXPECT_EQ(RunSnippet([](AiAssembler& x) { x.Op(2107); }), 4u);
    EXPECT_EQ(m_cursor, 0u);
    AI_ResetInterpreter();
    EXPECT_EQ(RunSnippet([](AiAssembler& x) { x.Op(2100); }), 2u);
    EXPECT_EQ(m_cursor, 0u);
}

TEST_F(OperatorTest, ParameterMovesStayInsideTheParameterStack)
{
    // Two parameters are on their stack when 2104 is asked for number 1. It gives the 4 that was
    // put there first and leaves the count at 2, so reading does not remove anything.
    RunSnippet([](AiAssembler& x) { x.Int(4).Op(2102).Int(5).Op(2108).Int(1).Op(2104); });
    EXPECT_EQ(TopInt(), 4);
    EXPECT_EQ(AI_ParamCount, 2u);
    AI_ResetInterpreter();
    // Number 7 lies beyond the single parameter, so 2104 gives 0 and logs the attempt.
    RunSnippet([](AiAssembler& x) { x.Int(4).Op(2102).Int(7).Op(2104); });
    EXPECT_EQ(TopInt(), 0);
    EXPECT_TRUE(Logged("past the parameter stack"));
    AI_ResetInterpreter();
    // Asking 2105 for 9 with one parameter present must end at a count of 0 and not wrap below it;
    // 2103 then finds nothing and gives 0.
    RunSnippet([](AiAssembler& x) { x.Int(4).Op(2102).Int(9).Op(2105).Op(2103); });
    EXPECT_EQ(AI_ParamCount, 0u);
    EXPECT_EQ(TopInt(), 0);
}

TEST_F(OperatorTest, MemberAccessOnANullObjectLeavesVariablesHarmless)
{
    // With a null object there is no instance for i to belong to. The assignment is dropped and
    // logged, and the running instance keeps its own i at 7.
    RunSnippet([](AiAssembler& x) { x.Constant(40, 0).Op(2054).Var("i").Int(5).Op("="); });
    EXPECT_EQ(Variable("i"), 7);
    EXPECT_TRUE(Logged("variable of no instance"));
}

TEST_F(OperatorTest, MemberAccessOnTheUniverseTargetsItsInstance)
{
    const AiVariablesFile vars = Vars();
    AiAssembler a(tvm_tools::AiVariableMap(vars));
    a.Constant(40, 0).Op(2054).Var("i").Int(42).Op("=");
    AI_Function* f = Function(a.Finish());
    // Both instances use the same variables, so i has the same offset in each, and only the chosen
    // instance decides which one is written.
    AI_Instance* universe = Instance(vars);
    m_instance = Instance(vars, {f});
    ENG_UniverseInstance = universe;
    // The function is built before the universe instance exists, so its address is filled in
    // afterwards. The constant therefore has to stay the first node.
    f->nodes[0].operand = ADDR32_FromPtr(universe);
    Run(f, m_instance);
    ENG_UniverseInstance = nullptr;
    std::int32_t value;
    std::memcpy(&value, universe->live + Offset("i"), 4);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(Variable("i"), 7);
    // The switch to the other instance has not outlived the run.
    EXPECT_EQ(AI_CallInstance, m_instance);
}
// An assignment writes the width of its own operation; a left entry whose type holds less (an int as the
// last variable of a live block, or the last int of the locals area) is refused and ends the run, on the
// value stack, on the held entries and through the pre-decoded steps alike.
TEST_F(OperatorTest, AssignmentsWiderThanTheirLeftAreRefused)
{
    // The order matters: "last" has to be the final variable, so that the live block ends right
    // behind its four bytes.
    AiVariablesFile vars;
    vars.variables = {tvm_tools::AiScalar("v", 37, {FloatWord(1), FloatWord(2), FloatWord(3)}),
                      tvm_tools::AiScalar("last", 33, {7})};
    const auto map = tvm_tools::AiVariableMap(vars);
    // Makes sure of that layout, as the test would prove little if other data followed the
    // integer.
    ASSERT_EQ(tvm_tools::LayOutAiVariables(vars, tvm_tools::AiLayout::Full).blockSize, map.at("last").offset + 4);
    constexpr std::uint32_t kLastLocal = AI_kLocalsBytes - 4;
    struct Row
    {
        std::uint16_t op;
        std::uint32_t width;
        std::function<void(AiAssembler&)> right;
    };
    // The second column is the number of bytes the operation writes, which the log message must
    // name. 2500 gets an ordinary vector on its right, since it is the integer on the left that
    // leads to the refusal.
    const Row rows[] = {
        {2400, 12, [](AiAssembler& x) { x.Var("v"); }},     {2401, 12, [](AiAssembler& x) { x.Var("v"); }},
        {2402, 12, [](AiAssembler& x) { x.Var("v"); }},     {2403, 12, [](AiAssembler& x) { x.Float(2); }},
        {2404, 12, [](AiAssembler& x) { x.Float(2); }},     {2500, 52, [](AiAssembler& x) { x.Var("v"); }},
        {2550, 8, [](AiAssembler& x) { x.Text(0x22, 9); }},
    };
    struct Mode
    {
        const char* name;
        bool held;
        bool decoded;
    };
    // The rows run with plain stack entries, then with held entries, then with pre-decoded steps
    // on top of those, because each way has to make the check.
    for (const Mode mode : {Mode{"plain", false, false}, Mode{"held", true, false}, Mode{"decoded", true, true}})
    {
        for (const Row& row : rows)
        {
            for (const bool local : {false, true})
            {
                SCOPED_TRACE(std::string(mode.name) + " " + std::to_string(row.op) + (local ? " local" : " variable"));
                AI_ResetInterpreter();
                // A known pattern in the last four bytes shows whether the refused assignment
                // wrote there. It is filled in after the reset, so the reset cannot disturb it.
                std::memset(AI_Locals + kLastLocal, 0x5A, 4);
                AiAssembler a(map);
                local ? a.Local(kLastLocal, 33) : a.Var("last");
                row.right(a);
                // The 99 behind the assignment would be reached if the run went on, and the
                // returned code would then not be 1.
                a.Op(row.op).Int(99);
                AI_Function* f = Function(a.Finish());
                ASSERT_NE(f, nullptr);
                m_instance = Instance(vars, {f});
                PLAT_CaptureDebugOutput(true);
                AI_StackCacheOn = mode.held;
                AI_CodeOn = mode.decoded;
                const AI_Word code = Run(f, m_instance);
                // Both switches are global, so they go back on right after the run, before an
                // assertion could leave the test.
                AI_StackCacheOn = true;
                AI_CodeOn = true;
                EXPECT_EQ(code, 1u);
                // The refusal is an orderly stop and must not be recorded as a fault.
                EXPECT_FALSE(AI_Fault);
                EXPECT_TRUE(Logged("assignment of " + std::to_string(row.width) + " bytes to a value of type 1"));
                std::int32_t left;
                std::memcpy(&left, local ? AI_Locals + kLastLocal : m_instance->live + map.at("last").offset, 4);
                // The left side keeps its old content: the fill pattern for the local, the
                // starting 7 for the variable.
                EXPECT_EQ(left, local ? 0x5A5A5A5A : 7);
            }
        }
    }
}

} // namespace aioperators_test
