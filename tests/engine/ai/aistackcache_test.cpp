// The run loop holds the top of the value stack in registers while operand nodes and number or vector
// operators run, and follows each linked function's pre-decoded form. These tests run the same programs
// node by node with and without the held entries and through the pre-decoded form, and require the same
// observable result: variables, locals, the value stack's entries (types, values, where they point), the
// parameter stack, the frame extent, the target instance, the cursor, the return code and every
// diagnostic line.
#include "engine/ai/aicode.h"
#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/aistackcache.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "platform/dialog.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using tvm_tools::AiAssembler;
using tvm_tools::AiVariablesFile;

namespace aistackcache_test
{
AiVariablesFile Vars()
{
    AiVariablesFile file;
    file.variables = {
        tvm_tools::AiScalar("i", 33, {7}),
        tvm_tools::AiScalar("f", 34, {FloatWord(1.5f)}),
        tvm_tools::AiScalar("v", 37, {FloatWord(1), FloatWord(2), FloatWord(3)}),
        tvm_tools::AiScalar("o", 40, {0}),
        tvm_tools::AiScalar("j", 33, {0xFFFFFFFDu}),
        // Room after the last scalar: a vector written through a narrower variable stays in the block.
        tvm_tools::AiScalar("pad", 37, {0, 0, 0}),
    };
    return file;
}

// Where an entry points: a variable by its offset, a stack slot by its index, anything else (scratch).
std::string Where(const void* address, const AI_Instance* instance)
{
    const auto* p = static_cast<const std::uint8_t*>(address);
    const auto* slots = reinterpret_cast<const std::uint8_t*>(AI_StackSlots);
    if (p >= instance->live && p < instance->live + 64)
    {
        return "var+" + std::to_string(p - instance->live);
    }
    if (p >= AI_Locals && p < AI_Locals + AI_kLocalsBytes)
    {
        return "local+" + std::to_string(p - AI_Locals);
    }
    if (p >= slots && p < slots + sizeof AI_StackSlots)
    {
        return "slot" + std::to_string((p - slots) / sizeof(AI_Slot));
    }
    return "other";
}

std::string Hex(const void* bytes, std::size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t k = 0; k < n; ++k)
    {
        const auto b = static_cast<const std::uint8_t*>(bytes)[k];
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The dynamic function that random programs call: two parameters, a result.
constexpr std::uint32_t kCalled = 700;

enum class Mode
{
    Plain,   // node by node, every entry on the value stack
    Held,    // node by node with held entries
    Decoded, // through the pre-decoded form
};

class StackCacheTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        const auto table = tvm_tools::WriteAiTranslationText({{kCalled, 0, 0, 33, {33, 33}, {}}});
        AI_ParseTranslationTable(reinterpret_cast<const char*>(table.data()), static_cast<std::uint32_t>(table.size()));
    }

    void TearDown() override
    {
        AI_StackCacheOn = true;
        AI_CodeOn = true;
        ENG_UniverseInstance = nullptr;
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        AiTest::TearDown();
    }

    // An object of the identity flags at a position (none: no part to hold one).
    OBJ_GameObject* Object(std::uint32_t flags, MATH_Vector position = {})
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(flags);
        if (flags & OBJ_ID_BASE_DATA)
        {
            object->matrices[0].m[3][0] = position.x;
            object->matrices[0].m[3][1] = position.y;
            object->matrices[0].m[3][2] = position.z;
        }
        m_objects.push_back(object);
        return object;
    }

    // The object a run starts as the running one (none by default), and the universe instance whose
    // variables a run also shows.
    OBJ_GameObject* m_self = nullptr;
    AI_Instance* m_universe = nullptr;
    std::vector<OBJ_GameObject*> m_objects;

    // Everything a run leaves that a caller or a later node could see, as text.
    std::string RunOnce(const tvm_tools::AiNodes& nodes, Mode mode)
    {
        AI_ClearStores();
        std::memset(AI_Locals, 0, AI_kLocalsBytes);
        if (m_universe)
        {
            AI_ResetInstance(m_universe, true);
        }
        AI_Function* function = FunctionNamingRecords(nodes);
        EXPECT_TRUE(function && function->code);
        AI_FixDynFunctions();
        AI_Instance* instance = Instance(Vars(), {function});
        // Only this run's lines (the capture would otherwise grow with every program).
        PLAT_CaptureDebugOutput(true);
        AI_StackCacheOn = mode != Mode::Plain;
        AI_CodeOn = mode == Mode::Decoded;
        AI_CurObject = AI_CallObject = m_self;
        const AI_Word code = Run(function, instance);
        AI_StackCacheOn = true;
        AI_CodeOn = true;
        // A destroyed object counts as such in this run only.
        AI_Obj_ClearDestroyedList();
        std::string state = "code " + std::to_string(code < AI_kCodeLimit ? code : 999);
        state += " cursor " + std::to_string(m_cursor == 0 ? 0 : m_cursor - AI_NodeWord(function->nodes));
        state += " vars " + Hex(instance->live, 40);
        state += " locals " + Hex(AI_Locals, 32) + "/" + Hex(AI_Locals + AI_kFirstDynFrame, 32) + "/" +
                 Hex(AI_Locals + 15330, 30);
        state += " extent " + std::to_string(AI_FrameExtent);
        state += AI_CallInstance == instance ? " target self" : " target other";
        const auto object = std::find(m_objects.begin(), m_objects.end(), AI_CallObject);
        state += " object " + (AI_CallObject == nullptr    ? std::string("none")
                               : object != m_objects.end() ? std::to_string(object - m_objects.begin())
                                                           : std::string("unknown"));
        if (m_universe)
        {
            state += " universe " + Hex(m_universe->live, 40);
        }
        state += " stack";
        for (std::uint32_t k = 0; k < AI_StackCount; ++k)
        {
            const AI_Tag& tag = AI_StackTags[k];
            state += " [" + std::to_string(tag.type) + " " + Where(tag.address, instance) + " " +
                     Hex(tag.address, AI_TypeSize(tag.type)) + "]";
        }
        state += " params " + std::to_string(AI_ParamCount);
        for (std::uint32_t n = 0; n < AI_ParamCount; ++n)
        {
            AI_Tag tag;
            const void* value;
            AI_Param_Peek(n, &tag, &value);
            state += " [" + std::to_string(tag.type) + " " + Where(tag.address, instance) + " " +
                     Hex(value, AI_TypeSize(tag.type)) + "]";
        }
        state += " depth " + std::to_string(AI_DynDepth) + "/" + std::to_string(AI_RunDepth);
        state += " log " + PLAT_CapturedDebugOutput();
        return state;
    }

    // The nodes as {kind field operand} (file ids), to show a failing program.
    static std::string Listing(const tvm_tools::AiNodes& nodes)
    {
        std::string text;
        for (const tvm_tools::AiNode& node : nodes.nodes)
        {
            text += " {" + std::to_string(node.kind) + " " + std::to_string(node.field) + " " +
                    std::to_string(static_cast<std::int32_t>(node.operand)) + "}";
        }
        return text;
    }

    // The three ways of running a program leave the same state.
    void ExpectSame(const tvm_tools::AiNodes& nodes, const std::string& what)
    {
        const std::string held = RunOnce(nodes, Mode::Held);
        EXPECT_EQ(held, RunOnce(nodes, Mode::Plain)) << what << " (held):" << Listing(nodes);
        EXPECT_EQ(RunOnce(nodes, Mode::Decoded), held) << what << " (pre-decoded):" << Listing(nodes);
    }
};

// Operators the held entries run, and a few that need the value stack (parameter moves, object equality).
const std::uint16_t kOperators[] = {2200, 2201, 2202, 2203, 2204, 2205, 2206, 2207, 2208, 2209, 2210, 2211,
                                    2212, 2213, 2214, 2215, 2216, 2217, 2218, 2219, 2220, 2221, 2222, 2223,
                                    2224, 2225, 2226, 2227, 2228, 2229, 2400, 2401, 2402, 2403, 2404, 2405,
                                    2406, 2407, 2408, 2409, 2410, 2411, 2412, 2102, 2103, 2104, 2105, 2230};
// The operators of the statements that the pre-decoded form runs whole.
const std::uint16_t kWrites[] = {2200, 2201, 2202, 2205, 2206, 2219, 2220, 2221, 2227, 2228};
const std::uint16_t kCalcs[] = {2209, 2210, 2211, 2212, 2213, 2214, 2215, 2216,
                                2217, 2218, 2222, 2223, 2224, 2225, 2226};
const std::uint16_t kJumps[] = {2300, 2301, 2302, 2304, 2305, 2306};

template <class T, std::size_t n> T Pick(std::mt19937& random, const T (&values)[n])
{
    return values[random() % n];
}

// An operand, or (sometimes) a whole statement of the shapes the pre-decoded form runs at once.
void RandomItem(std::mt19937& random, AiAssembler& a, bool statements)
{
    const char* const names[] = {"i", "f", "v", "o", "j"};
    const char* const numbers[] = {"i", "f", "j"};
    const std::int32_t ints[] = {0, 1, -1, 2, 7, 31, 33, INT_MIN, INT_MAX};
    const float floats[] = {0.0f, 0.5f, -2.25f, 3.0f, 1e30f};
    // Locals inside the frame, at the area's end, and one past it.
    const std::uint32_t offsets[] = {0, 4, 8, 15344, 15358};
    const std::uint16_t types[] = {33, 34, 37};
    const auto number = [&]
    {
        switch (random() % 4)
        {
        case 0:
            a.Int(Pick(random, ints));
            break;
        case 1:
            a.Float(Pick(random, floats));
            break;
        case 2:
            a.Var(Pick(random, numbers));
            break;
        default:
            a.Local(Pick(random, offsets), static_cast<std::uint16_t>(33 + random() % 2));
            break;
        }
    };
    const auto variable = [&]
    {
        if (random() % 3 == 0)
        {
            a.Local(Pick(random, offsets), static_cast<std::uint16_t>(33 + random() % 2));
        }
        else
        {
            a.Var(Pick(random, numbers));
        }
    };
    const auto position = [&] { return static_cast<std::int32_t>(random() % 4) - 1; };
    switch (statements ? random() % 12 : 6 + random() % 4)
    {
    case 0:
        variable();
        a.Op(random() % 2 ? 2203 : 2204);
        break;
    case 1:
        variable();
        number();
        a.Op(Pick(random, kWrites));
        break;
    case 2:
        variable();
        number();
        number();
        a.Op(Pick(random, kCalcs)).Op(Pick(random, kWrites));
        break;
    case 3:
        a.Int(position()).Op(2104 + random() % 2);
        break;
    case 4:
        number();
        a.Op(random() % 2 ? 2102 : 2108);
        break;
    case 5:
        if (random() % 2)
        {
            variable();
            a.Op(2103).Op(Pick(random, kWrites));
            break;
        }
        number();
        number();
        a.Op(Pick(random, kCalcs));
        if (random() % 2)
        {
            a.Op(2102);
        }
        break;
    case 10:
        // Two parameters combined, the result sometimes passed on.
        a.Int(position()).Op(2104).Int(position()).Op(2104).Op(Pick(random, kCalcs));
        if (random() % 2)
        {
            a.Op(2102);
        }
        break;
    case 11:
        // Parameters dropped and the top passed on, as a body leaves its result.
        a.Int(position()).Op(2105).Op(random() % 2 ? 2102 : 2108);
        break;
    case 6:
        a.Int(Pick(random, ints));
        break;
    case 7:
        a.Float(Pick(random, floats));
        break;
    case 8:
        a.Var(Pick(random, names));
        break;
    default:
        a.Local(Pick(random, offsets), Pick(random, types));
        break;
    }
}

// A call of the dynamic function with arguments of random items, some of them calls again.
void RandomCall(std::mt19937& random, AiAssembler& a, int depth)
{
    a.Call(kCalled);
    for (int n = static_cast<int>(random() % 4); n > 0; --n)
    {
        if (depth < 3 && random() % 5 == 0)
        {
            RandomCall(random, a, depth + 1);
        }
        else
        {
            RandomItem(random, a, true);
        }
    }
    a.ArgsEnd();
}

// A random straight program with forward jumps only, so every run ends. Calls of the dynamic function
// pass arguments of random items and calls; its body (after the program) is random items ending in a
// result.
tvm_tools::AiNodes RandomProgram(std::mt19937& random, int length)
{
    const AiVariablesFile vars = Vars();
    AiAssembler a(tvm_tools::AiVariableMap(vars));
    bool calls = false;
    std::vector<int> targets; // label n sits before node targets[n]
    const auto placeLabels = [&](int position)
    {
        for (std::size_t n = 0; n < targets.size(); ++n)
        {
            if (targets[n] == position)
            {
                a.Label("L" + std::to_string(n));
            }
        }
    };
    for (int k = 0; k < length; ++k)
    {
        placeLabels(k);
        switch (random() % 10)
        {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            RandomItem(random, a, random() % 3 == 0);
            break;
        case 5:
            a.Jump(kJumps[random() % std::size(kJumps)], "L" + std::to_string(targets.size()));
            targets.push_back(k + 1 + static_cast<int>(random() % (length - k)));
            break;
        case 6:
            RandomCall(random, a, 0);
            calls = true;
            break;
        default:
            a.Op(kOperators[random() % std::size(kOperators)]);
            break;
        }
    }
    placeLabels(length);
    if (calls)
    {
        a.Body(kCalled);
        for (int n = static_cast<int>(random() % 8); n > 0; --n)
        {
            if (random() % 3 == 0)
            {
                a.Op(kOperators[random() % std::size(kOperators)]);
            }
            else
            {
                RandomItem(random, a, true);
            }
        }
        if (random() % 2)
        {
            a.Op(2100);
        }
        a.Int(1).Op(2102).BodyEnd();
    }
    return a.Finish();
}

TEST_F(StackCacheTest, RandomProgramsLeaveWhatTheNodeByNodeRunLeaves)
{
    std::mt19937 random(20261214);
    for (int n = 0; n < 1500; ++n)
    {
        const int length = 1 + static_cast<int>(random() % 30);
        ExpectSame(RandomProgram(random, length), "program " + std::to_string(n));
        if (HasFailure())
        {
            break;
        }
    }
}

TEST_F(StackCacheTest, ABodyThatCallsItselfEndsAtTheDepthLimitAsTheHandlerEndsIt)
{
    // Calls nest inside one run up to its own frames, then through the call handler, until the limit ends
    // them all with code 1; the caller's state comes back at every level. Once from the caller's
    // arguments, once from its statement.
    for (const bool inArguments : {false, true})
    {
        const AiVariablesFile vars = Vars();
        AiAssembler a(tvm_tools::AiVariableMap(vars));
        a.Int(3).Var("i").Op("++");
        a.Call(kCalled);
        if (inArguments)
        {
            a.Call(kCalled).Int(1).Op(2102).ArgsEnd();
        }
        a.Int(2).Op(2102).ArgsEnd().Var("j").Op(2103).Op("=");
        a.Body(kCalled).Var("i").Op("++").Call(kCalled).ArgsEnd().Int(1).Op(2102).BodyEnd();
        const tvm_tools::AiNodes nodes = a.Finish();
        ExpectSame(nodes, inArguments ? "in arguments" : "in a statement");
        const std::string state = RunOnce(nodes, Mode::Decoded);
        EXPECT_NE(state.find("code 1 "), std::string::npos) << state;
        EXPECT_NE(state.find("depth 0/0"), std::string::npos) << state;
        EXPECT_NE(state.find("nested"), std::string::npos) << state;
    }
}

TEST_F(StackCacheTest, HeldEntriesMeetTheStackLimitWhereTheStackWould)
{
    // Pushes up to and past the value stack's capacity with a held tail, then operators.
    for (const int pushes :
         {AI_kStackSlots - 5, AI_kStackSlots - 2, AI_kStackSlots - 1, AI_kStackSlots, AI_kStackSlots + 3})
    {
        const AiVariablesFile vars = Vars();
        AiAssembler a(tvm_tools::AiVariableMap(vars));
        for (int k = 0; k < pushes; ++k)
        {
            a.Int(k);
        }
        a.Var("i").Int(2).Op("+").Op("+=");
        ExpectSame(a.Finish(), "pushes " + std::to_string(pushes));
    }
}

TEST_F(StackCacheTest, ALoopKeepsItsValuesAcrossJumps)
{
    // i counts to 50 through a backward jump; f gathers i and v grows by half of itself on each turn.
    const AiVariablesFile vars = Vars();
    AiAssembler a(tvm_tools::AiVariableMap(vars));
    a.Var("i").Int(0).Op("=");
    a.Label("loop").Var("i").Int(50).Op("<").Jump(2304, "end");
    a.Var("f").Var("i").Op("+=").Var("v").Var("v").Float(0.5f).Op(2407).Op(2401);
    a.Var("i").Op("++").Jump(2300, "loop").Label("end");
    const tvm_tools::AiNodes nodes = a.Finish();
    ExpectSame(nodes, "loop");
    RunOnce(nodes, Mode::Decoded);
    const AI_Instance* instance = m_instances.back();
    std::int32_t i;
    float f;
    std::memcpy(&i, instance->live, 4);
    std::memcpy(&f, instance->live + 4, 4);
    EXPECT_EQ(i, 50);
    EXPECT_FLOAT_EQ(f, 1.5f + 49 * 50 / 2);
}

TEST_F(StackCacheTest, ABodyThatTakesItsCallersEntriesGivesThemBackAsTheyWere)
{
    // The caller leaves 5, the variable i (7) and 6 on the stack and calls; the body adds 6 and i into
    // the caller's second slot, steps i through entries that may be held, and adds the rest into the
    // first. After the call the caller's three entries are there again, pointing where they pointed, with
    // their values (i as the body left it).
    const AiVariablesFile vars = Vars();
    const auto body = [](AiAssembler& a)
    { a.Body(kCalled).Op("+").Var("i").Int(1).Op("+=").Op("+").Int(1).Op(2102).BodyEnd(); };
    for (const bool bodyFirst : {false, true})
    {
        AiAssembler a(tvm_tools::AiVariableMap(vars));
        if (bodyFirst)
        {
            body(a);
        }
        a.Int(5).Var("i").Int(6).Call(kCalled).ArgsEnd();
        if (!bodyFirst)
        {
            body(a);
        }
        const tvm_tools::AiNodes nodes = a.Finish();
        ExpectSame(nodes, bodyFirst ? "body first" : "body last");
        for (const Mode mode : {Mode::Plain, Mode::Held, Mode::Decoded})
        {
            const std::string state = RunOnce(nodes, mode);
            EXPECT_NE(state.find(" stack [1 slot0 05000000] [1 var+0 08000000] [1 slot2 06000000] params"),
                      std::string::npos)
                << state;
        }
    }
}

// A native's result, and the entries below it, go back to the held entries when an operator takes them
// next; entries that the held entries do not keep, or that belong to the caller of a body, stay on the
// value stack. Native 8101 gives the target's position (the zero vector here), 7114 the game time.
TEST_F(StackCacheTest, AnOperatorAfterANativeLeavesWhatTheNodeByNodeRunLeaves)
{
    const AiVariablesFile vars = Vars();
    const struct
    {
        const char* what;
        std::function<void(AiAssembler&)> write;
    } cases[] = {
        {"vector assignment", [](AiAssembler& a) { a.Var("v").Native(8101).Op(2400); }},
        {"vector compound assignment", [](AiAssembler& a) { a.Var("v").Native(8101).Op(2401); }},
        {"number compound assignment", [](AiAssembler& a) { a.Var("f").Native(7114).Op("+="); }},
        {"constant below the result", [](AiAssembler& a) { a.Int(2).Native(7114).Op(">"); }},
        {"one taken, the variable below left held", [](AiAssembler& a) { a.Var("v").Native(8101).Op(2409); }},
        {"object below the result", [](AiAssembler& a) { a.Var("o").Native(8101).Op(2409); }},
        {"the caller's entry below a body's result",
         [](AiAssembler& a)
         {
             a.Int(5).Var("i").Int(6).Call(kCalled).ArgsEnd();
             a.Body(kCalled).Native(7114).Op("+").Op(2102).BodyEnd();
         }},
    };
    for (const auto& c : cases)
    {
        AiAssembler a(tvm_tools::AiVariableMap(vars));
        c.write(a);
        ExpectSame(a.Finish(), c.what);
    }
}

// x = o.Native() (and x = Native()) runs as one step of the pre-decoded form; whatever the native does
// with the stack, the target and the run, the statement leaves what its nodes leave one by one. Native
// 8101 gives the target's position, 7114 the game time (a number), 8179 takes an object and leaves the
// target alone, 8113 destroys the target and ends the run with code 6 when that is the running object.
TEST_F(StackCacheTest, AssigningANativesResultLeavesWhatTheNodeByNodeRunLeaves)
{
    OBJ_GameObject* placed = Object(OBJ_ID_BASE_DATA, {2, -3, 4.5f});
    OBJ_GameObject* other = Object(OBJ_ID_BASE_DATA, {-1, 0.5f, 8});
    OBJ_GameObject* bare = Object(0);
    m_universe = Instance(Vars());
    ENG_UniverseInstance = m_universe;
    const std::uint32_t at = ADDR32_FromPtr(placed);
    const AiVariablesFile vars = Vars();
    OBJ_GameObject* doomed = Object(OBJ_ID_BASE_DATA, {5, 5, 5});
    // Where the statement's steps start (none: the nodes run as separate steps), and which of them write a
    // vector getter's result straight into the variable.
    const std::vector<int> kNone;
    const struct
    {
        const char* what;
        std::function<void(AiAssembler&)> write;
        std::vector<int> steps;
        OBJ_GameObject* self = nullptr;
        std::vector<int> whole = {};
    } cases[] = {
        {"vector variable",
         [&](AiAssembler& a) { a.Var("v").Constant(40, at).Op(2054).Native(8101).Op(2400); },
         {0},
         nullptr,
         {0}},
        {"vector local",
         [&](AiAssembler& a) { a.Local(8, 37).Constant(40, at).Op(2054).Native(8101).Op(2400); },
         {0},
         nullptr,
         {0}},
        {"another getter: the sight",
         [&](AiAssembler& a) { a.Local(8, 37).Constant(40, at).Op(2054).Native(8119).Op(2400); },
         {0},
         nullptr,
         {0}},
        {"the running object's, without a prefix",
         [](AiAssembler& a) { a.Var("v").Native(8101).Op(2400); },
         {0},
         other,
         {0}},
        {"no running object", [](AiAssembler& a) { a.Var("v").Native(8101).Op(2400); }, {0}, nullptr, {0}},
        {"null object",
         [](AiAssembler& a) { a.Var("v").Constant(40, 0).Op(2054).Native(8101).Op(2400); },
         {0},
         nullptr,
         {0}},
        {"unset global object slot",
         [](AiAssembler& a) { a.Var("v").Constant(40, 1).Op(2054).Native(8101).Op(2400); },
         {0},
         nullptr,
         {0}},
        {"object without parts",
         [&](AiAssembler& a) { a.Var("v").Constant(40, ADDR32_FromPtr(bare)).Op(2054).Native(8101).Op(2400); },
         {0},
         nullptr,
         {0}},
        {"vector compound assignment",
         [&](AiAssembler& a) { a.Var("v").Constant(40, at).Op(2054).Native(8101).Op(2402); },
         {0}},
        {"number variable, vector result",
         [&](AiAssembler& a) { a.Var("f").Constant(40, at).Op(2054).Native(8101).Op(2200); },
         {0}},
        {"vector variable, number result",
         [&](AiAssembler& a) { a.Var("v").Constant(40, at).Op(2054).Native(7114).Op(2400); },
         {0}},
        {"number compound assignment", [](AiAssembler& a) { a.Local(4, 34).Native(7114).Op("+="); }, {0}},
        {"integer variable, float result", [](AiAssembler& a) { a.Var("i").Native(7114).Op(2200); }, {0}},
        {"a field as the target",
         [&](AiAssembler& a) { a.Var("v").Field(513).Constant(40, at).Op(2054).Native(7114).Op(2200); }, kNone},
        {"a variable of the universe as the target",
         [&](AiAssembler& a)
         {
             a.Constant(40, ADDR32_FromPtr(m_universe)).Op(2054);
             a.Var("v").Constant(40, at).Op(2054).Native(8101).Op(2400);
         },
         {2},
         nullptr,
         {2}},
        {"an object variable as the prefix", [](AiAssembler& a) { a.Var("v").Var("o").Op(2054).Native(8101).Op(2400); },
         kNone},
        {"variable past its block",
         [&](AiAssembler& a) { a.Var(60, 37).Constant(40, at).Op(2054).Native(8101).Op(2400); },
         {0},
         nullptr,
         {0}},
        {"local past the area",
         [&](AiAssembler& a) { a.Local(15358, 37).Constant(40, at).Op(2054).Native(8101).Op(2400); },
         {0},
         nullptr,
         {0}},
        {"the native takes the variable, the assignment finds nothing below",
         [](AiAssembler& a) { a.Var("i").Native(8179).Op(2200); },
         {0}},
        {"the native leaves the target: the next variable is the object's",
         [&](AiAssembler& a)
         { a.Var("i").Constant(40, ADDR32_FromPtr(bare)).Op(2054).Native(8179).Op(2200).Var("f").Int(1).Op("+="); },
         {0}},
        {"the native ends the run",
         [](AiAssembler& a) { a.Var("v").Native(8113).Op(2400).Var("i").Op("++"); },
         {0},
         doomed},
        {"an entry held below",
         [&](AiAssembler& a) { a.Int(5).Float(2).Op("+").Var("v").Constant(40, at).Op(2054).Native(8101).Op(2400); },
         {3},
         nullptr,
         {3}},
        {"a jump to the object constant",
         [&](AiAssembler& a)
         {
             a.Var("v").Jump(2300, "x").Var("v").Label("x");
             a.Constant(40, at).Op(2054).Native(8101).Op(2400);
         },
         {2},
         nullptr,
         {2}},
        {"in a call's arguments and body",
         [&](AiAssembler& a)
         {
             a.Call(kCalled).Var("v").Constant(40, at).Op(2054).Native(8101).Op(2400).Int(1).Op(2102).ArgsEnd();
             a.Body(kCalled).Local(0, 37).Constant(40, ADDR32_FromPtr(other)).Op(2054).Native(8101).Op(2401);
             a.Int(1).Op(2102).BodyEnd();
         },
         {1, 10},
         nullptr,
         {1}},
        {"the assignment takes the entry the caller left below the body's",
         [](AiAssembler& a)
         {
             a.Int(5).Var("i").Call(kCalled).ArgsEnd();
             a.Body(kCalled).Var("i").Native(8179).Op(2200).Int(1).Op(2102).BodyEnd();
         },
         {5}},
        {"a loop over two objects",
         [&](AiAssembler& a)
         {
             a.Local(0, 33).Int(0).Op("=");
             a.Label("loop").Local(0, 33).Int(3).Op("<").Jump(2304, "end");
             a.Var("v").Constant(40, at).Op(2054).Native(8101).Op(2401);
             a.Local(4, 37).Constant(40, ADDR32_FromPtr(other)).Op(2054).Native(8101).Op(2402);
             a.Local(0, 33).Op("++").Jump(2300, "loop").Label("end");
         },
         {7, 12}},
    };
    for (const auto& c : cases)
    {
        AiAssembler a(tvm_tools::AiVariableMap(vars));
        c.write(a);
        const tvm_tools::AiNodes nodes = a.Finish();
        const AI_Function* function = Function(nodes);
        ASSERT_TRUE(function && function->code) << c.what;
        const AI_Code* code = function->code;
        for (std::uint32_t k = 0; k < code->count; ++k)
        {
            const AI_StepKind kind = code->steps[k].kind;
            EXPECT_EQ(kind == AI_StepKind::NativeAssign || kind == AI_StepKind::VectorAssign,
                      std::find(c.steps.begin(), c.steps.end(), static_cast<int>(k)) != c.steps.end())
                << c.what << " at " << k;
            EXPECT_EQ(kind == AI_StepKind::VectorAssign,
                      std::find(c.whole.begin(), c.whole.end(), static_cast<int>(k)) != c.whole.end())
                << c.what << " at " << k;
        }
        m_self = c.self;
        ExpectSame(nodes, c.what);
    }
    // Three values from the stack's capacity: room for the variable but not the result, for neither, and
    // for both with nothing above.
    for (const std::uint32_t pushes : {AI_kStackSlots - 1, AI_kStackSlots, AI_kStackSlots - 2})
    {
        AiAssembler a(tvm_tools::AiVariableMap(vars));
        for (std::uint32_t k = 0; k < pushes; ++k)
        {
            a.Int(static_cast<std::int32_t>(k));
        }
        a.Var("v").Constant(40, at).Op(2054).Native(8101).Op(2400);
        m_self = nullptr;
        ExpectSame(a.Finish(), "pushes " + std::to_string(pushes));
    }
}

// v = o.GetPosition() with each kind of value in front of operator 2054, in every way of running. A value
// that is not an object reference ends the run (code 1) with one diagnostic line before the native could
// read wherever its word points, and v keeps its value; null, the none word and an object word that names
// no object (a local written as an int, read as an object) name no object (the native gives the zero
// vector; the last with a diagnostic line); a real object gives its position.
TEST_F(StackCacheTest, AMemberAccessFollowsOnlyAnObjectReference)
{
    OBJ_GameObject* placed = Object(OBJ_ID_BASE_DATA, {2, -3, 4.5f});
    const std::uint32_t at = ADDR32_FromPtr(placed);
    const AiVariablesFile vars = Vars();
    const struct
    {
        const char* what;
        std::function<void(AiAssembler&)> reference;
        bool refused;
        MATH_Vector v;
    } cases[] = {
        {"an integer holding the object's address",
         [&](AiAssembler& a) { a.Int(static_cast<std::int32_t>(at)); },
         true,
         {1, 2, 3}},
        {"a float", [](AiAssembler& a) { a.Float(2.5f); }, true, {1, 2, 3}},
        {"a null object", [](AiAssembler& a) { a.Constant(40, 0); }, false, {0, 0, 0}},
        {"the none word", [](AiAssembler& a) { a.Constant(40, 0xFFFFFFFFu); }, false, {0, 0, 0}},
        {"a real object", [&](AiAssembler& a) { a.Constant(40, at); }, false, {2, -3, 4.5f}},
        {"a word that names no object",
         [&](AiAssembler& a) { a.Local(0, 33).Int(static_cast<std::int32_t>(at + 64)).Op("=").Local(0, 40); },
         false,
         {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        AiAssembler a(tvm_tools::AiVariableMap(vars));
        a.Var("v");
        c.reference(a);
        a.Op(2054).Native(8101).Op(2400);
        const tvm_tools::AiNodes nodes = a.Finish();
        for (const Mode mode : {Mode::Plain, Mode::Held, Mode::Decoded})
        {
            const std::string state = RunOnce(nodes, mode);
            const std::string where =
                std::string(c.what) + " (mode " + std::to_string(static_cast<int>(mode)) + "): " + state;
            EXPECT_EQ(state.find("code 1 ") == 0, c.refused) << where;
            EXPECT_EQ(state.find("AI: member access on a value of type") != std::string::npos, c.refused) << where;
            EXPECT_EQ(state.find("which names no object") != std::string::npos,
                      std::string(c.what) == "a word that names no object")
                << where;
            MATH_Vector v;
            std::memcpy(&v, m_instances.back()->live + 8, sizeof v);
            EXPECT_EQ(v.x, c.v.x) << where;
            EXPECT_EQ(v.y, c.v.y) << where;
            EXPECT_EQ(v.z, c.v.z) << where;
        }
        ExpectSame(nodes, c.what);
    }
}

} // namespace aistackcache_test
