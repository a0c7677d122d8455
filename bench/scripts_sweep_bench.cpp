// The run sweep's cost per run against one plain frame of the same function. A run is what the sweep
// does for one registered function under one filling: the actor reset, the filling with its message,
// the function put on track 0, one frame through the instance runner, the tracks and messages cleared.
// The plain frame puts the function on track 0 of an actor and runs one frame the same way. Both sides
// cycle through every registered key of every described model (the run side through every filling
// too). Goal: a run at most 3x a plain frame.
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/all/models.h"
#include "tests/support/run_sweep.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

using namespace scripts;

namespace
{
class SweepScene : public RunSweepScene
{
public:
    void TestBody() override {}
    void Open()
    {
        SetUp();
        for (const ModelDescription* model : kAllModels)
        {
            for (const KeyRow& key : model->keys)
            {
                m_keys.emplace_back(model, key.key);
            }
        }
    }
    void Close() { TearDown(); }

    void SweepRun(std::size_t i)
    {
        const auto& [model, key] = m_keys[i % m_keys.size()];
        Run(*model, key, static_cast<int>(i / m_keys.size() % (kFillings + 1)), 1);
    }

    void PlainFrame(std::size_t i)
    {
        const auto& [model, key] = m_keys[i % m_keys.size()];
        AI_Instance* instance = AI_InstanceOfObject(SweepActor(*model));
        AI_Function* function = FunctionOf(key);
        instance->tracks[0].function = function;
        instance->tracks[0].cursor = AI_Flow_StartCursor(function);
        Frame();
    }

private:
    std::vector<std::pair<const ModelDescription*, std::uint32_t>> m_keys;
};

void BM_SweepRun(benchmark::State& state)
{
    SweepScene scene;
    scene.Open();
    std::size_t i = 0;
    for (auto _ : state)
    {
        scene.SweepRun(i++);
    }
    scene.Close();
}

void BM_PlainFrame(benchmark::State& state)
{
    SweepScene scene;
    scene.Open();
    std::size_t i = 0;
    for (auto _ : state)
    {
        scene.PlainFrame(i++);
    }
    scene.Close();
}

BENCHMARK(BM_SweepRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMicrosecond);
} // namespace
