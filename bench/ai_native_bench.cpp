// The cost of an object native call: "v = o.GetPosition()" over 100 plain objects, a million calls per
// run. The AI side is assembled (object constant, call prefix, native 8101, vector assignment to a vector
// instance variable), read, linked and run through AI_RunFunction as one looping function. Baselines in
// the same run: the direct C call that compiled scripts make, writing the same variable through the typed
// accessor, and Lua 5.4 calling a C function that writes the position into a field of the instance table.
// Reported: processor ns per call of each side and the ratios AI / direct C (goal at most 3.0) and AI / Lua
// (goal at most 1.0). Each side's final value is checked.
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aiload.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "scripts/kit/vars.h"
#include "tools/ai/aiwriter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <array>
#include <ctime>
#include <stdexcept>
#include <string>

using namespace tvm_tools;

namespace
{
constexpr int kObjects = 100;
constexpr int kRounds = 10000; // a call on each object per round: a million calls
constexpr std::uint16_t kVectorAssign = 2400;

AiVariablesFile Variables()
{
    AiVariablesFile v;
    v.variables = {AiScalar("v", 37)};
    return v;
}

struct Objects
{
    std::array<OBJ_GameObject*, kObjects> items{};
    Objects()
    {
        for (int i = 0; i < kObjects; ++i)
        {
            items[i] = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
            items[i]->matrices[0].m[3][0] = static_cast<float>(i);
            items[i]->matrices[0].m[3][1] = 0.5f * static_cast<float>(i);
            items[i]->matrices[0].m[3][2] = -1.0f;
        }
    }
    ~Objects()
    {
        for (OBJ_GameObject* object : items)
        {
            OBJ_GameObject_Remove(object, 0);
        }
    }
};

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
    // The link takes an object constant for a key and resolves it against the loaded objects: the
    // benchmark's objects are no loaded ones, so their addresses go back in.
    for (std::size_t i = 0; i < nodes.nodes.size(); ++i)
    {
        if (nodes.nodes[i].kind == AI_kKindConstant && AI_IsRefType(nodes.nodes[i].field))
        {
            f->nodes[i].operand = nodes.nodes[i].operand;
        }
    }
    return f;
}

struct AiSide
{
    AI_Function* function = nullptr;
    AI_Instance* instance = nullptr;
    std::uint32_t offset = 0;

    explicit AiSide(const Objects& objects)
    {
        static const bool started = []
        {
            AI_InitGlobals();
            return true;
        }();
        (void)started;
        const AiVariablesFile vars = Variables();
        offset = AiVariableMap(vars).at("v").offset;
        AiAssembler a(AiVariableMap(vars));
        a.Local(0, 33).Int(0).Op("=");
        a.Label("loop").Local(0, 33).Int(kRounds).Op("<").Jump(2304, "end");
        for (OBJ_GameObject* object : objects.items)
        {
            a.Var("v").Constant(40, ADDR32_FromPtr(object)).Op(2054).Native(8101).Op(kVectorAssign);
        }
        a.Local(0, 33).Op("++").Jump(2300, "loop").Label("end");
        function = Read(a.Finish(), 4);
        const auto layout = LayOutAiVariables(vars, AiLayout::Full);
        auto* model = static_cast<AI_Model*>(AI_Alloc(sizeof(AI_Model)));
        model->variables =
            AI_ReadVariables(layout.bytes.data(), static_cast<std::uint32_t>(layout.bytes.size()), 1, nullptr);
        model->functionCount = 1;
        model->functions = static_cast<AI_Function**>(AI_Alloc(sizeof(AI_Function*)));
        model->functions[0] = function;
        instance = static_cast<AI_Instance*>(AI_Alloc(sizeof(AI_Instance)));
        instance->model = model;
        AI_PrepareInstance(instance);
    }

    ~AiSide() { AI_FreeInstance(instance); }

    void Run()
    {
        AI_ResetInstance(instance, true);
        AI_ResetInterpreter();
        AI_SetCurrentInstance(instance);
        AI_Word cursor = AI_NodeWord(function->nodes);
        AI_RunFunction(function, &cursor, 0, 0, false);
    }

    MATH_Vector Value() const { return scripts::Get(instance, scripts::Var<MATH_Vector>{offset}); }
};

// The path of compiled scripts: the implementation called directly, the variable written through the
// typed accessor.
MATH_Vector RunDirect(const Objects& objects, AI_Instance* instance, std::uint32_t offset)
{
    const scripts::Var<MATH_Vector> v{offset};
    for (int round = 0; round < kRounds; ++round)
    {
        for (OBJ_GameObject* object : objects.items)
        {
            MATH_Vector position;
            AI_Obj_GetPosition(object, &position);
            scripts::Set(instance, v, position);
        }
        benchmark::ClobberMemory();
    }
    return scripts::Get(instance, v);
}

// getpos(object, vector table): the position written into the table's fields.
int LuaGetPosition(lua_State* state)
{
    auto* object = static_cast<OBJ_GameObject*>(lua_touserdata(state, 1));
    MATH_Vector position;
    AI_Obj_GetPosition(object, &position);
    lua_pushnumber(state, position.x);
    lua_setfield(state, 2, "x");
    lua_pushnumber(state, position.y);
    lua_setfield(state, 2, "y");
    lua_pushnumber(state, position.z);
    lua_setfield(state, 2, "z");
    return 0;
}

struct LuaSide
{
    lua_State* state = luaL_newstate();
    int chunk = LUA_NOREF;

    explicit LuaSide(const Objects& objects)
    {
        luaL_openlibs(state);
        lua_pushinteger(state, kRounds);
        lua_setglobal(state, "N");
        lua_pushcfunction(state, LuaGetPosition);
        lua_setglobal(state, "getpos");
        lua_createtable(state, kObjects, 0);
        for (int i = 0; i < kObjects; ++i)
        {
            lua_pushlightuserdata(state, objects.items[i]);
            lua_rawseti(state, -2, i + 1);
        }
        lua_setglobal(state, "objects");
        const char* code = "local inst, objects, getpos = ...\n"
                           "for round = 1, N do\n"
                           "  for k = 1, #objects do getpos(objects[k], inst.v) end\n"
                           "end";
        if (luaL_loadstring(state, code) != LUA_OK)
        {
            throw std::runtime_error(lua_tostring(state, -1));
        }
        chunk = luaL_ref(state, LUA_REGISTRYINDEX);
    }
    ~LuaSide() { lua_close(state); }

    void Run()
    {
        luaL_dostring(state, "inst = {v = {x = 0, y = 0, z = 0}}");
        lua_rawgeti(state, LUA_REGISTRYINDEX, chunk);
        lua_getglobal(state, "inst");
        lua_getglobal(state, "objects");
        lua_getglobal(state, "getpos");
        if (lua_pcall(state, 3, 0, 0) != LUA_OK)
        {
            throw std::runtime_error(lua_tostring(state, -1));
        }
    }

    double Value(const char* axis)
    {
        luaL_dostring(state, (std::string("return inst.v.") + axis).c_str());
        const double value = lua_tonumber(state, -1);
        lua_pop(state, 1);
        return value;
    }
};

// Processor time (the benchmark runs on one thread): on a loaded machine the waits for a core stay out
// of each side's figure, so that the ratios of one run compare like with like.
template <class F> double Seconds(F&& f)
{
    const std::clock_t start = std::clock();
    f();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

void BM_GetPosition(benchmark::State& state)
{
    const Objects objects;
    AiSide ai(objects);
    LuaSide lua(objects);
    double aiTime = 0;
    double directTime = 0;
    double luaTime = 0;
    MATH_Vector value{};
    MATH_Vector direct{};
    for (auto _ : state)
    {
        const double t = Seconds([&] { ai.Run(); });
        aiTime += t;
        // Read before the direct side writes the same variable.
        value = ai.Value();
        directTime += Seconds([&] { direct = RunDirect(objects, ai.instance, ai.offset); });
        luaTime += Seconds([&] { lua.Run(); });
        state.SetIterationTime(t);
    }
    const MATH_Vector last = {kObjects - 1.0f, 0.5f * (kObjects - 1.0f), -1.0f};
    if (value.x != last.x || value.y != last.y || value.z != last.z || direct.x != last.x || direct.y != last.y ||
        direct.z != last.z || lua.Value("x") != last.x || lua.Value("y") != last.y || lua.Value("z") != last.z)
    {
        state.SkipWithError("final values differ");
    }
    const double calls = static_cast<double>(state.iterations()) * kRounds * kObjects;
    state.counters["ai_ns_per_call"] = aiTime * 1e9 / calls;
    state.counters["direct_ns_per_call"] = directTime * 1e9 / calls;
    state.counters["lua_ns_per_call"] = luaTime * 1e9 / calls;
    state.counters["ratio_ai_over_direct"] = aiTime / directTime;
    state.counters["ratio_ai_over_lua"] = aiTime / luaTime;
}

BENCHMARK(BM_GetPosition)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
