// The node interpreter against Lua 5.4 on four small programs (an arithmetic loop, a branchy loop, dynamic
// function calls, a vector loop), each one run of about a million loop iterations. The AI side is
// assembled, read, linked and run through AI_RunFunction as one run that loops through jumps. Lua runs
// the same programs twice: "matched" keeps values where the AI keeps them (instance variables as fields
// of one table, vectors as tables updated in place), "idiomatic" keeps everything in locals.
// Reported per program: ns per loop iteration of each side, the ratio AI / matched Lua (goals: at most
// 1.5, 2.0 for calls) and the AI's nodes per second. Both sides' final values are checked.
#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiload.h"
#include "engine/ai/aistack.h"
#include "tools/ai/aiwriter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

using namespace tvm_tools;

namespace
{
// Also becomes Lua's N and the divisor of the per-loop figures, so the sides cannot drift apart.
constexpr std::int32_t kLoops = 1000000;
// Ties together the call in the "calls" program, the body of add and the translation entry.
constexpr std::uint16_t kAddId = 77;

AiVariablesFile Variables()
{
    AiVariablesFile v;
    // These start values must equal those of the inst table that LuaSide::Run builds, because
    // Check also compares the variables a program never touches.
    v.variables = {AiScalar("count", 33),
                   AiScalar("acc", 34),
                   AiScalar("a", 33),
                   AiScalar("b", 33),
                   AiScalar("c", 33),
                   AiScalar("p", 37),
                   AiScalar("v", 37, {0x3F800000, 0x3F000000, 0}),
                   AiScalar("g", 37, {0, 0, 0x3D800000})};
    return v;
}

// The loop frame around a body: local i (offset 0) from 0 to kLoops.
void Loop(AiAssembler& a, const std::function<void(AiAssembler&)>& body)
{
    a.Local(0, 33).Int(0).Op("=");
    // 2304 leaves the loop when the comparison is false, so with i equal to kLoops the body is not
    // run again. One pass costs 7 nodes outside the body: four here and three for the increment
    // and the jump back.
    a.Label("loop").Local(0, 33).Int(kLoops).Op("<").Jump(2304, "end");
    body(a);
    a.Local(0, 33).Op("++").Jump(2300, "loop").Label("end");
}

// One workload written three ways. The AI body is placed inside Loop, so it must leave local 0
// alone and not reuse the labels "loop" and "end". Both Lua chunks get the instance table as their
// argument and must leave their results in it, where Check looks.
struct Program
{
    const char* name;
    std::function<void(AiAssembler&)> body;
    const char* matched;   // Lua with the AI's storage
    const char* idiomatic; // Lua with locals
    // Only scales nodes_per_s, so it has to be recounted by hand whenever a body changes.
    int bodyNodes;         // nodes run per loop iteration, the loop frame included
};

// The arithmetic body has 8 nodes, five for the count and acc operands and three operators, hence
// 7 + 8. Its results, 3000000 and 500000.0, are exact in single precision too, as halves are
// representable far beyond that size.
const Program kPrograms[] = {
    {"arithmetic",
     [](AiAssembler& a) { a.Var("count").Int(3).Op("+=").Var("acc").Var("acc").Float(0.5f).Op("+").Op("="); },
     "local inst = ...; local i = 0\n"
     "while i < N do inst.count = inst.count + 3; inst.acc = inst.acc + 0.5; i = i + 1 end",
     "local inst = ...; local i, count, acc = 0, 0, 0.0\n"
     "while i < N do count = count + 3; acc = acc + 0.5; i = i + 1 end\n"
     "inst.count = count; inst.acc = acc",
     7 + 8},
    {"branchy",
     [](AiAssembler& a)
     {
         // An odd i takes this arm and runs 7 nodes, the "b" arm runs 11 and the "c" arm 10. With
         // shares of 1/2, 1/4 and 1/4 the average is 8.75, entered as 9. For i = 0, 1, 2, 3 the
         // arms are c, a, b, a.
         a.Local(0, 33).Int(1).Op("&").Jump(2304, "elif").Var("a").Op("++").Jump(2300, "next");
         a.Label("elif").Local(0, 33).Int(2).Op("&").Jump(2304, "else").Var("b").Op("++").Jump(2300, "next");
         a.Label("else").Var("c").Op("++").Label("next");
     },
     "local inst = ...; local i = 0\n"
     "while i < N do\n"
     "  if i & 1 ~= 0 then inst.a = inst.a + 1 elseif i & 2 ~= 0 then inst.b = inst.b + 1\n"
     "  else inst.c = inst.c + 1 end\n"
     "  i = i + 1\nend",
     "local inst = ...; local i, a, b, c = 0, 0, 0, 0\n"
     "while i < N do\n"
     "  if i & 1 ~= 0 then a = a + 1 elseif i & 2 ~= 0 then b = b + 1 else c = c + 1 end\n"
     "  i = i + 1\nend\ninst.a = a; inst.b = b; inst.c = c",
     7 + 9},
    {"calls",
     [](AiAssembler& a)
     {
         // Passes i & 255 and 1, so each call adds 1 to 256 to count. The total after a million
         // calls is 128493856, well inside 32 bits.
         a.Call(kAddId).Local(0, 33).Int(255).Op("&").Op(2102).Int(1).Op(2102).ArgsEnd();
         a.Var("count").Op(2103).Op("+=");
     },
     "local inst = ...; local i = 0\n"
     "local function add(x, y) return x + y end\n"
     "while i < N do inst.count = inst.count + add(i & 255, 1); i = i + 1 end",
     "local inst = ...; local i, count = 0, 0\n"
     "local function add(x, y) return x + y end\n"
     "while i < N do count = count + add(i & 255, 1); i = i + 1 end\ninst.count = count",
     7 + 13 + 12},
    {"vectors",
     [](AiAssembler& a)
     {
         // The position moves by the old velocity before the velocity changes, and the Lua
         // versions keep that order. Swapping the two statements on one side would shift the final
         // p.z.
         a.Var("p").Var("v").Float(0.5f).Op(2407).Op(2401);
         a.Var("v").Var("g").Float(0.5f).Op(2407).Op(2402);
     },
     "local inst = ...; local i = 0; local p, v, g = inst.p, inst.v, inst.g\n"
     "while i < N do\n"
     "  p.x = p.x + v.x * 0.5; p.y = p.y + v.y * 0.5; p.z = p.z + v.z * 0.5\n"
     "  v.x = v.x - g.x * 0.5; v.y = v.y - g.y * 0.5; v.z = v.z - g.z * 0.5\n"
     "  i = i + 1\nend",
     "local inst = ...; local i = 0\n"
     "local px, py, pz, vx, vy, vz, gx, gy, gz = 0, 0, 0, 1, 0.5, 0, 0, 0, 0.0625\n"
     "while i < N do\n"
     "  px = px + vx * 0.5; py = py + vy * 0.5; pz = pz + vz * 0.5\n"
     "  vx = vx - gx * 0.5; vy = vy - gy * 0.5; vz = vz - gz * 0.5\n"
     "  i = i + 1\nend\ninst.p.x, inst.p.y, inst.p.z = px, py, pz; inst.v.x, inst.v.y, inst.v.z = vx, vy, vz",
     7 + 10},
};

// Sends the assembled nodes through the real layout and loader instead of filling an AI_Function
// by hand, so the benchmark runs what a loaded script would be. Linking happens here too, outside
// the timed runs.
AI_Function* Read(const AiNodes& nodes, std::int32_t frameSize)
{
    AiFunctionFile file;
    file.frameSize = static_cast<std::uint32_t>(frameSize);
    file.nodes = nodes;
    const auto bytes = LayOutAiFunction(file, AiLayout::Full).bytes;
    AI_Function* f = AI_ReadFunction(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 1);
    if (!f)
    {
        throw std::runtime_error("the benchmark's function was refused");
    }
    f->nodes[0].flags |= AI_kNodeLinked;
    AI_LinkFunctionNodes(f->nodes, f);
    return f;
}

struct AiSide
{
    AI_Function* function = nullptr;
    AI_Function* add = nullptr;
    AI_Instance* instance = nullptr;

    explicit AiSide(const Program& program)
    {
        // Done once per process, as this constructor runs again for each program and whenever the
        // library repeats a benchmark to settle its iteration count.
        static const bool started = []
        {
            AI_InitGlobals();
            const auto table = WriteAiTranslationText({{kAddId, 0, 0, 33, {33, 33}, {}}});
            AI_ParseTranslationTable(reinterpret_cast<const char*>(table.data()),
                                     static_cast<std::uint32_t>(table.size()));
            return true;
        }();
        (void)started;
        const AiVariablesFile vars = Variables();
        AiAssembler a(AiVariableMap(vars));
        Loop(a, program.body);
        // The frame of 4 bytes holds just the loop counter at offset 0.
        function = Read(a.Finish(), 4);
        // add touches no instance variables and no locals, so it needs neither a variable map nor
        // a frame.
        AiAssembler body;
        body.Body(kAddId).Int(1).Op(2104).Int(0).Op(2104).Op("+").Int(2).Op(2105).Op(2102).Op(2100).BodyEnd();
        add = Read(body.Finish(), 0);
        // Comes after both reads: the looping function, with its call to kAddId, is read before a
        // body for that id exists.
        AI_FixDynFunctions();
        const auto layout = LayOutAiVariables(vars, AiLayout::Full);
        auto* model = static_cast<AI_Model*>(AI_Alloc(sizeof(AI_Model)));
        model->variables =
            AI_ReadVariables(layout.bytes.data(), static_cast<std::uint32_t>(layout.bytes.size()), 1, nullptr);
        model->functionCount = 2;
        model->functions = static_cast<AI_Function**>(AI_Alloc(2 * sizeof(AI_Function*)));
        model->functions[0] = function;
        model->functions[1] = add;
        instance = static_cast<AI_Instance*>(AI_Alloc(sizeof(AI_Instance)));
        // AI_PrepareInstance is given only the instance, so the model with its variables and
        // functions has to be in place first.
        instance->model = model;
        AI_PrepareInstance(instance);
    }

    ~AiSide() { AI_FreeInstance(instance); }

    // Resetting first makes every run start from the same values, so the final values are those of
    // one run however many iterations were timed. The cursor is made anew as well, starting at the
    // first node.
    void Run()
    {
        AI_ResetInstance(instance, true);
        AI_ResetInterpreter();
        AI_SetCurrentInstance(instance);
        AI_Word cursor = AI_NodeWord(function->nodes);
        AI_RunFunction(function, &cursor, 0, 0, false);
    }

    // Type 33 is read as a 32-bit integer and ignores the component; everything else is read as
    // floats 4 bytes apart, so component 2 of "v" lies 8 bytes past its offset. A double holds
    // both kinds exactly, which lets Check compare with plain inequality. An unknown name throws
    // from at().
    double Value(const char* name, int component = 0) const
    {
        const auto info = AiVariableMap(Variables()).at(name);
        if (info.typeId == 33)
        {
            std::int32_t i;
            std::memcpy(&i, instance->live + info.offset, 4);
            return i;
        }
        float f;
        std::memcpy(&f, instance->live + info.offset + 4 * component, 4);
        return f;
    }
};

struct LuaSide
{
    lua_State* state = luaL_newstate();
    int chunk = LUA_NOREF;

    // Compiles the chunk once and keeps it in the registry, so that compilation stays out of the
    // timed runs. The chunk looks N up as a global while it runs.
    explicit LuaSide(const char* code)
    {
        luaL_openlibs(state);
        lua_pushinteger(state, kLoops);
        lua_setglobal(state, "N");
        if (luaL_loadstring(state, code) != LUA_OK)
        {
            throw std::runtime_error(lua_tostring(state, -1));
        }
        chunk = luaL_ref(state, LUA_REGISTRYINDEX);
    }
    ~LuaSide() { lua_close(state); }

    void Run()
    {
        // A fresh instance table each run, as the AI side resets its instance.
        luaL_dostring(state, "inst = {count = 0, acc = 0.0, a = 0, b = 0, c = 0, p = {x = 0, y = 0, z = 0},"
                             " v = {x = 1, y = 0.5, z = 0}, g = {x = 0, y = 0, z = 0.0625}}");
        // The function goes on the stack before its argument, as lua_pcall expects; the chunk
        // receives the table as "...". It asks for no results, so the stack is level again after
        // each run.
        lua_rawgeti(state, LUA_REGISTRYINDEX, chunk);
        lua_getglobal(state, "inst");
        if (lua_pcall(state, 1, 0, 0) != LUA_OK)
        {
            throw std::runtime_error(lua_tostring(state, -1));
        }
    }

    // Evaluates a small expression such as "return inst.p.z" against the global table the last Run
    // left behind, then pops the result.
    double Value(const char* name, const char* component = nullptr)
    {
        std::string expression = "return inst." + std::string(name) + (component ? std::string(".") + component : "");
        luaL_dostring(state, expression.c_str());
        const double value = lua_tonumber(state, -1);
        lua_pop(state, 1);
        return value;
    }
};

// Compares what the last run of each side left behind. An error does not end the checks, and
// variables a program never touches must still hold equal start values.
void Check(AiSide& ai, LuaSide& lua, benchmark::State& state)
{
    for (const char* name : {"count", "a", "b", "c"})
    {
        if (ai.Value(name) != lua.Value(name))
        {
            state.SkipWithError((std::string("final values differ: ") + name).c_str());
        }
    }
    // Exact comparison is sound here because each partial sum is a multiple of 0.5 no larger than
    // 500000.
    if (ai.Value("acc") != lua.Value("acc"))
    {
        state.SkipWithError("final values differ: acc");
    }
    const char* axes[] = {"x", "y", "z"};
    for (int c = 0; c < 3; ++c)
    {
        // The velocity stays exact in both; the AI sums the position in single precision and Lua in
        // double, so its third component (a sum of a million growing steps) agrees to 1e-3.
        if (ai.Value("v", c) != lua.Value("v", axes[c]))
        {
            state.SkipWithError("final values differ: v");
        }
        const double l = lua.Value("p", axes[c]);
        // The tolerance is relative: in the vectors program p.z ends near -7.8e9, allowing about
        // 7.8e6. Where Lua has 0 the tolerance is 0 too, so the AI must have exactly 0.
        if (std::fabs(ai.Value("p", c) - l) > 1e-3 * std::fabs(l))
        {
            state.SkipWithError("final values differ: p");
        }
    }
}

// Wall time from a clock that never runs backwards.
template <class F> double Seconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Interpreter(benchmark::State& state, const Program* program)
{
    AiSide ai(*program);
    LuaSide matched(program->matched);
    LuaSide idiomatic(program->idiomatic);
    double aiTime = 0;
    double matchedTime = 0;
    double idiomaticTime = 0;
    // The three sides take turns within each iteration, so a slow spell of the machine tends to
    // touch all of them and disturbs the ratios less. Each timing includes that side's reset of
    // its instance, which is tiny beside a million loops.
    for (auto _ : state)
    {
        const double t = Seconds([&] { ai.Run(); });
        aiTime += t;
        matchedTime += Seconds([&] { matched.Run(); });
        idiomaticTime += Seconds([&] { idiomatic.Run(); });
        // Only the AI's time goes to the library, which picks the number of iterations from it;
        // the Lua times appear just in the counters.
        state.SetIterationTime(t);
    }
    Check(ai, matched, state);
    Check(ai, idiomatic, state);
    // Total loop passes over all iterations. If a run took 20 ms, ai_ns_per_loop would be 0.02 *
    // 1e9 / 1e6 = 20, and with 15 nodes per pass nodes_per_s would be 750 million.
    const double loops = static_cast<double>(state.iterations()) * kLoops;
    state.counters["ai_ns_per_loop"] = aiTime * 1e9 / loops;
    state.counters["lua_matched_ns_per_loop"] = matchedTime * 1e9 / loops;
    state.counters["lua_idiomatic_ns_per_loop"] = idiomaticTime * 1e9 / loops;
    state.counters["ratio_ai_over_matched"] = aiTime / matchedTime;
    state.counters["ratio_ai_over_idiomatic"] = aiTime / idiomaticTime;
    state.counters["nodes_per_s"] = loops * program->bodyNodes / aiTime;
}

// The initializer registers one benchmark per program, named like "Interpreter/branchy". kPrograms
// is defined above in the same file, so it is built first, and its static lifetime keeps the
// passed pointers valid while the benchmarks run. UseManualTime makes the library use the times
// given to SetIterationTime.
const bool registered = []
{
    for (const Program& program : kPrograms)
    {
        benchmark::RegisterBenchmark((std::string("Interpreter/") + program.name).c_str(), BM_Interpreter, &program)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();
} // namespace
