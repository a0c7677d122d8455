// A compiled script's call through the engine's path against a direct C++ call. The engine's path is the
// one the instance runner takes for a track: the instance's track function, whose callback the registry
// filled when the model loaded, run with AI_RunFunction. The direct side calls the same function in a
// loop with the context set once. Two functions: the countdown's track (interface shown, so it reads its
// variables, the AI time and its key cache and writes the interface object; goal: engine path at most
// 1.2x the direct call) and a trivial registered function (one int increment through the kit's accessor;
// the raw cost of the path, no goal). Each measurement is 1,000,000 calls; both sides end with the same
// variable values (checked).
#include "bench/bench_check.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "scripts/demo/demoprop.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_countdowntimer.h"
#include "tests/support/script_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace scripts;

namespace
{
constexpr int kCalls = 1000000;

// The harness's scene outside a test run: a countdown started by its controller and shown on the
// interface, and the demo prop's counting model.
class CallScene : public ScriptTest
{
public:
    void TestBody() override {}
    void Open()
    {
        SetUp();
        OpenScene({&IO_CountdownTimer::kModel, &DemoProp::kModel}, {IO_CountdownTimer::kInterfaceObjectKey});
        m_timer = Actor(IO_CountdownTimer::kModel);
        m_counter = Actor(DemoProp::kModel);
        OBJ_GameObject* controller = Receiver();
        setVar<std::uint32_t>(m_timer, "mo_Controller", RefOf(controller));
        setVar<std::int32_t>(m_timer, "mi_ShowOnInterface", 1);
        tvm_tools::AiVariablesFile block;
        block.variables = {tvm_tools::AiScalar("mf_Holder", 34), tvm_tools::AiArray("rest", 33, {81})};
        MapObject(IO_CountdownTimer::kInterfaceObjectKey, Object(Instance(block)));
        // A start far off, so that every call counts down and none ends the count.
        Send(m_timer, controller, IO_CountdownTimer::kMsgStart, 1.0e9f);
        Frame();
    }
    void Close()
    {
        AI_Glob_ClearObject(0);
        TearDown();
    }
    OBJ_GameObject* m_timer = nullptr;
    OBJ_GameObject* m_counter = nullptr;
};

struct Side
{
    AI_Instance* instance;
    OBJ_GameObject* object;
    AI_Function* function;
};

Side SideOf(OBJ_GameObject* object, int track)
{
    AI_Instance* instance = AI_InstanceOfObject(object);
    return {instance, object, instance->tracks[track].function};
}

void EnginePath(const Side& side)
{
    for (int i = 0; i < kCalls; ++i)
    {
        AI_CurInstance = AI_CallInstance = side.instance;
        AI_CurObject = AI_CallObject = side.object;
        benchmark::DoNotOptimize(AI_RunFunction(side.function, &side.instance->tracks[0].cursor, 0, 0, false));
    }
}

void DirectCall(const Side& side, int (*function)())
{
    AI_CurInstance = AI_CallInstance = side.instance;
    AI_CurObject = AI_CallObject = side.object;
    for (int i = 0; i < kCalls; ++i)
    {
        benchmark::DoNotOptimize(function());
    }
}

// One measurement of each side from the same starting values; the timer's variables and the counter
// must agree afterwards.
template <class T>
void Measure(benchmark::State& state, OBJ_GameObject* CallScene::*which, int track, Var<T> result, int (*function)(),
             bool engine)
{
    CallScene scene;
    scene.Open();
    const Side side = SideOf(scene.*which, track);
    if (!side.function || side.function->compiled != function)
    {
        std::fprintf(stderr, "the track does not hold the compiled function\n");
        std::abort();
    }
    const T start = Get(side.instance, result);
    T engineEnd{};
    T directEnd{};
    for (auto _ : state)
    {
        Set(side.instance, result, start);
        if (engine)
        {
            EnginePath(side);
        }
        else
        {
            DirectCall(side, function);
        }
        (engine ? engineEnd : directEnd) = Get(side.instance, result);
        // The other side from the same start, untimed, for the check.
        state.PauseTiming();
        Set(side.instance, result, start);
        if (engine)
        {
            DirectCall(side, function);
        }
        else
        {
            EnginePath(side);
        }
        (engine ? directEnd : engineEnd) = Get(side.instance, result);
        state.ResumeTiming();
        BENCH_Check(engineEnd == directEnd, "final variable value");
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
    scene.Close();
}

void BM_Countdown_EnginePath(benchmark::State& state)
{
    Measure(state, &CallScene::m_timer, 2, IO_CountdownTimer::mf_TimeLeft, IO_CountdownTimer::bhv_Countdown, true);
}
void BM_Countdown_DirectCall(benchmark::State& state)
{
    Measure(state, &CallScene::m_timer, 2, IO_CountdownTimer::mf_TimeLeft, IO_CountdownTimer::bhv_Countdown, false);
}
void BM_Increment_EnginePath(benchmark::State& state)
{
    Measure(state, &CallScene::m_counter, 0, DemoProp::frames, DemoProp::bhv_CountFrame, true);
}
void BM_Increment_DirectCall(benchmark::State& state)
{
    Measure(state, &CallScene::m_counter, 0, DemoProp::frames, DemoProp::bhv_CountFrame, false);
}

BENCHMARK(BM_Countdown_EnginePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Countdown_DirectCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Increment_EnginePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Increment_DirectCall)->Unit(benchmark::kMillisecond);
} // namespace
