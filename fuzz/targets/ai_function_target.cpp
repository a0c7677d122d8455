/*
 * Reads the bytes after the selector as one AI function and, if the reader takes it and it has
 * nodes, puts it into a small instance built by hand, links it and lets the interpreter run it.
 * The AI globals are opened and closed around each non-empty input. How far the input got comes
 * back as the outcome, and the seed table pairs small programs with the outcome they must have.
 * The instance and the seeds take their variables from the same list, so a seed's variable
 * references fit the instance it runs on.
 */
#include "fuzz/targets/ai_function_target.h"

#include "engine/ai/aicode.h"
#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aiload.h"
#include "engine/ai/aistack.h"
#include "engine/ai/aistackcache.h"
#include "fuzz/loader/loaderstart.h"
#include "tools/ai/aiassembler.h"
#include "tools/ai/aiwriter.h"

#include <cstring>
#include <functional>

using namespace tvm_tools;

namespace
{
constexpr std::uint32_t kFunctionKey = 0x7D000001;
constexpr std::uint16_t kDynId = 9;
constexpr int kRuns = 3;

// The float words are bit patterns: 0x3FC00000 is 1.5, and the vector holds 1, 2 and 3. The int
// named last closes the block, so a value of several words written to it would reach past the end;
// two seeds try that. Keep it last when adding variables.
AiVariablesFile Variables()
{
    AiVariablesFile vars;
    vars.variables = {AiScalar("i", 33, {7}),
                      AiScalar("f", 34, {0x3FC00000}),
                      AiScalar("v", 37, {0x3F800000, 0x40000000, 0x40400000}),
                      AiScalar("m", 41),
                      AiScalar("t", 44, {0x22, 3}),
                      AiScalar("o", 40),
                      AiArray("a", 33, {4}, {1, 2, 3, 4}),
                      AiScalar("last", 33, {9})};
    return vars;
}

// An instance of a model holding the variables and the function (which it then owns), prepared and reset.
AI_Instance* InstanceOf(AI_Function* function)
{
    const AiVariablesLayout layout = LayOutAiVariables(Variables(), AiLayout::Full);
    auto* model = static_cast<AI_Model*>(AI_Alloc(sizeof(AI_Model)));
    model->variables =
        AI_ReadVariables(layout.bytes.data(), static_cast<std::uint32_t>(layout.bytes.size()), 0x7D000002, nullptr);
    model->functionCount = 1;
    model->functions = static_cast<AI_Function**>(AI_Alloc(sizeof(AI_Function*)));
    model->functions[0] = function;
    auto* instance = static_cast<AI_Instance*>(AI_Alloc(sizeof(AI_Instance)));
    instance->model = model;
    AI_PrepareInstance(instance);
    AI_ResetInstance(instance, false);
    return instance;
}

// Runs from the start, resuming after a yield; Stopped as soon as a run ends with code 1.
FUZZ_Outcome Run(AI_Function* function, AI_Instance* instance, int mode)
{
    AI_ResetInterpreter();
    // Both switches are globals set from the mode: 0 turns both off, 1 turns on the stack cache
    // alone, 2 and 3 turn on both, so 3 repeats 2.
    AI_StackCacheOn = mode != 0;
    AI_CodeOn = mode >= 2;
    AI_Word cursor = AI_NodeWord(function->nodes);
    FUZZ_Outcome outcome = FUZZ_Outcome::Ran;
    // A run that ends with 0 and a non-zero cursor is taken up again from that cursor, at most
    // kRuns times in all. The yield seed needs two rounds: the first ends at the yield with 0, the
    // second goes on behind it and ends with 1, which gives Stopped. Another non-zero result ends
    // the loop but still counts as Ran.
    for (int run = 0; run < kRuns && cursor != 0; ++run)
    {
        AI_CurInstance = AI_CallInstance = instance;
        AI_RunningTrack = 0;
        const AI_Word result = AI_RunFunction(function, &cursor, 0, 0, false);
        if (result == 1)
        {
            outcome = FUZZ_Outcome::Stopped;
            break;
        }
        if (result != 0)
        {
            break;
        }
    }
    // Both go back on whatever the mode was, so one input's choice does not reach the code that
    // runs after it.
    AI_StackCacheOn = true;
    AI_CodeOn = true;
    return outcome;
}

std::vector<std::uint8_t> Seed(int mode, const AiNodes& nodes)
{
    AiFunctionFile file;
    file.frameSize = 64;
    file.nodes = nodes;
    return FUZZ_SeedBytes(static_cast<std::uint8_t>(mode), LayOutAiFunction(file, AiLayout::Full).bytes);
}
} // namespace

FUZZ_Outcome FUZZ_AiFunction(const std::uint8_t* data, std::size_t size)
{
    // Without this check data[0] would be read from an empty input and size - 1 would wrap round.
    // A single byte passes and hands the reader an empty file.
    if (size == 0)
    {
        return FUZZ_Outcome::Refused;
    }
    FUZZ_StartLoader();
    AI_InitGlobals();
    const std::vector<std::uint8_t> table = WriteAiTranslationText({{kDynId, 0, 0, 33, {33}, {}}});
    AI_ParseTranslationTable(reinterpret_cast<const char*>(table.data()), static_cast<std::uint32_t>(table.size()));
    AI_Function* function = AI_ReadFunction(data + 1, static_cast<std::uint32_t>(size - 1), kFunctionKey);
    FUZZ_Outcome outcome = FUZZ_Outcome::Refused;
    if (function && !function->nodes)
    {
        // No instance has taken the function yet, so it is freed here; on the other path it
        // belongs to the instance's model.
        AI_FreeFunction(function);
        outcome = FUZZ_Outcome::Read;
    }
    else if (function)
    {
        // Judged before the instance is prepared and linked, because the check needs the nodes in
        // their stored form. A function that may not run is still built into an instance, linked
        // and freed, and ends as Read.
        const bool runnable = FUZZ_AiRunnable(function->nodes, function->nodeCount);
        AI_Instance* instance = InstanceOf(function);
        AI_FixDynFunctions();
        outcome = runnable ? Run(function, instance, data[0] & 3) : FUZZ_Outcome::Read;
        AI_FreeInstance(instance);
    }
    AI_CloseGlobals();
    return outcome;
}

std::vector<FUZZ_Seed> FUZZ_AiFunctionSeeds()
{
    const auto map = AiVariableMap(Variables());
    using Build = std::function<void(AiAssembler&)>;
    struct Row
    {
        const char* name;
        Build build;
        FUZZ_Outcome expected;
    };
    const Row rows[] = {
        {"number assignments",
         [](AiAssembler& a)
         {
             // With fresh variables i goes from 7 to 10 here, and the next line takes f from 1.5
             // to 15, so an int and a float meet in one operator.
             a.Var("i").Int(3).Op("+=");
             a.Var("f").Var("i").Op("*=");
             a.Var("i").Op(2203);
             a.Var("last").Float(2.5f).Op("=");
             a.Var("i").Int(2).Op(2227);
             a.Var("i").Int(6).Op(2219);
             a.Var("i").Var("f").Op("/").Op(2229);
         },
         FUZZ_Outcome::Ran},
        {"comparisons and tests",
         [](AiAssembler& a)
         {
             a.Var("i").Float(7.5f).Op("<").Jump(2305, "yes").Int(0).Label("yes");
             a.Var("f").Int(1).Op(">=").Jump(2301, "kept").Op(2207).Label("kept");
             a.Op(2208).Jump(2306, "end").Int(4).Label("end");
         },
         FUZZ_Outcome::Ran},
        {"vector assignments",
         [](AiAssembler& a)
         {
             a.Var("v").Var("v").Op(2400);
             a.Var("v").Var("v").Op(2401);
             a.Var("v").Float(2).Op(2403);
             a.Var("v").Int(4).Op(2404);
             a.Var("v").Var("v").Op(2406).Float(0.5f).Op(2407);
             a.Var("v").Op(2410).Int(2).Var("v").Op(2412).Op(2409);
         },
         FUZZ_Outcome::Ran},
        {"message, text and reference assignments",
         [](AiAssembler& a)
         {
             a.Var("m").Var("m").Op(2500);
             a.Var("t").Text(0x23, 4).Op(2550);
             a.Var("o").Constant(40, 1).Op(2600);
         },
         FUZZ_Outcome::Ran},
        {"text plus and object equality",
         [](AiAssembler& a) { a.Var("t").Int(2).Op(2551).Constant(40, 1).Constant(40, 2).Op(2230); },
         FUZZ_Outcome::Ran},
        {"locals, an array and a list",
         [](AiAssembler& a)
         {
             a.Local(8, 33).Int(5).Op("=");
             a.Int(2).VarArray("a", 1).Local(8, 33).Op("+=");
             a.Int(1).Int(2).Int(2).List(16);
             a.Local(16, 33).Local(20, 33).Op("-");
         },
         FUZZ_Outcome::Ran},
        {"parameter moves",
         [](AiAssembler& a)
         {
             a.Int(4).Op(2102).Float(1).Op(2108);
             a.Int(1).Op(2104).Op(2103).Int(1).Op(2105);
         },
         FUZZ_Outcome::Ran},
        {"member access and variables of no instance",
         [](AiAssembler& a)
         {
             a.Constant(40, 0).Op(2054).Var("i").Int(3).Op("=");
             a.Float(0.25f).Op(2056).Op(2055);
         },
         FUZZ_Outcome::Ran},
        {"a dynamic call",
         [](AiAssembler& a)
         {
             // The body lies in the same node array as the code that calls it, so the jump leads
             // the straight run past it to the call.
             a.Jump(2300, "over").Body(kDynId).Op(2103).Int(1).Op("+").Op(2102).Op(2100).BodyEnd().Label("over");
             a.Call(kDynId).Int(41).Op(2102).ArgsEnd().Op(2103);
         },
         FUZZ_Outcome::Ran},
        {"a yield, then a stop", [](AiAssembler& a) { a.Jump(2053, "next").Label("next").Int(1).Op(2106); },
         FUZZ_Outcome::Stopped},
        {"a loop", [](AiAssembler& a) { a.Label("top").Var("i").Op(2203).Jump(2300, "top"); }, FUZZ_Outcome::Read},
        {"a native", [](AiAssembler& a) { a.Int(1).Native(6016); }, FUZZ_Outcome::Read},
        {"vector into the last int", [](AiAssembler& a) { a.Var("last").Var("v").Op(2400); }, FUZZ_Outcome::Stopped},
        {"message into the last int", [](AiAssembler& a) { a.Var("last").Var("m").Op(2500); }, FUZZ_Outcome::Stopped},
        {"text into the last local", [](AiAssembler& a) { a.Local(AI_kLocalsBytes - 4, 33).Text(1, 2).Op(2550); },
         FUZZ_Outcome::Stopped},
        {"unregistered operator", [](AiAssembler& a) { a.Raw(0, 2999, 0, 2); }, FUZZ_Outcome::Refused},
        {"jump past the end", [](AiAssembler& a) { a.Raw(0x40000000, 2300, 0, 2); }, FUZZ_Outcome::Refused},
        {"a jump over an end node before the last",
         [](AiAssembler& a) { a.Jump(2300, "past").Raw(0, 0, 0, 31).Label("past").Int(1).Native(6016); },
         FUZZ_Outcome::Refused},
    };
    std::vector<FUZZ_Seed> seeds;
    for (const Row& row : rows)
    {
        AiAssembler nodes(map);
        row.build(nodes);
        // Mode 3 would repeat mode 2, so three modes are enough: 18 rows give 54 seeds. A row has
        // one expected outcome, which must hold in all three.
        for (int mode = 0; mode < 3; ++mode)
        {
            seeds.push_back({row.name, Seed(mode, nodes.Finish()), row.expected});
        }
    }
    return seeds;
}
