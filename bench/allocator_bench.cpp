// The default engine allocator against the C library's malloc/free and against mimalloc, on the same
// sequences of sizes, 16 to 256 bytes and 16 B to 64 KB, over a standing working set of live blocks. Two
// patterns:
//  - pairs: each step allocates a block and frees it at once;
//  - replace: each step frees one live block, chosen at random, and allocates the next in its place.
// Each benchmark reports the nanoseconds per malloc/free pair of the three and the engine's ratios
// (engine / other: below 1 means the engine is faster), all three measured after one untimed run each.
//
// mimalloc's library also defines malloc; the program links the C library ahead of it, so that malloc stays
// the C library's, and each run checks that it does.
#include "Extern/Base/common/src/base/memory/allocator.h"

#include <benchmark/benchmark.h>
#include <mimalloc.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
constexpr std::size_t kLiveBlocks = 4096;
constexpr std::size_t kSteps = 1 << 18;

struct Step
{
    std::uint32_t slot;
    std::uint32_t size;
};

enum class Pattern
{
    Pairs,
    Replace
};

std::vector<Step> SmallSequence()
{
    std::mt19937 random(1);
    std::vector<Step> steps(kSteps);
    for (Step& s : steps)
    {
        s = {static_cast<std::uint32_t>(random() % kLiveBlocks), static_cast<std::uint32_t>(16 + random() % 241)};
    }
    return steps;
}

// Sizes spread evenly over the powers of two from 16 B to 64 KB.
std::vector<Step> MixedSequence()
{
    std::mt19937 random(2);
    std::uniform_real_distribution<double> exponent(4.0, 16.0);
    std::vector<Step> steps(kSteps);
    for (Step& s : steps)
    {
        s = {static_cast<std::uint32_t>(random() % kLiveBlocks),
             static_cast<std::uint32_t>(std::pow(2.0, exponent(random)))};
    }
    return steps;
}

struct EngineHeap
{
    Allocator* allocator = MEM_GetDefaultAllocator();
    void* Malloc(std::size_t size) { return allocator->Malloc(size); }
    void Free(void* block) { MEM_Free(block); }
};

struct CHeap
{
    void* Malloc(std::size_t size) { return std::malloc(size); }
    void Free(void* block) { std::free(block); }
};

struct MiHeap
{
    void* Malloc(std::size_t size) { return mi_malloc(size); }
    void Free(void* block) { mi_free(block); }
};

// Nanoseconds per malloc/free pair over the sequence; the working set is filled before and emptied after.
template <class Heap> double Run(Heap& heap, const std::vector<Step>& steps, Pattern pattern)
{
    std::vector<void*> live(kLiveBlocks);
    for (std::size_t i = 0; i < kLiveBlocks; ++i)
    {
        live[i] = heap.Malloc(steps[i].size);
        static_cast<char*>(live[i])[0] = 1;
    }
    const auto start = std::chrono::steady_clock::now();
    if (pattern == Pattern::Pairs)
    {
        for (const Step& s : steps)
        {
            void* block = heap.Malloc(s.size);
            static_cast<char*>(block)[0] = 1;
            benchmark::DoNotOptimize(block);
            heap.Free(block);
        }
    }
    else
    {
        for (const Step& s : steps)
        {
            heap.Free(live[s.slot]);
            live[s.slot] = heap.Malloc(s.size);
            static_cast<char*>(live[s.slot])[0] = 1;
        }
    }
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(live.data());
    for (void* block : live)
    {
        heap.Free(block);
    }
    return std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(steps.size());
}

void Compare(benchmark::State& state, const std::vector<Step>& steps, Pattern pattern)
{
    // Zeroed: gcc takes the region query for a read of the block's bytes.
    void* probe = std::calloc(1, 64);
    const bool mallocIsMimalloc = mi_is_in_heap_region(probe);
    std::free(probe);
    if (mallocIsMimalloc)
    {
        state.SkipWithError("malloc is mimalloc's: the C library's allocator cannot be measured");
        return;
    }
    EngineHeap engine;
    CHeap c;
    MiHeap mi;
    // One untimed run each first: every heap then starts the timed runs with its pages touched and its
    // caches filled, as a game's allocator is after its first frames. Without it, a benchmark given one or
    // two iterations measures mostly first touches.
    Run(engine, steps, pattern);
    Run(c, steps, pattern);
    Run(mi, steps, pattern);
    double engineTotal = 0;
    double cTotal = 0;
    double miTotal = 0;
    for (auto _ : state)
    {
        engineTotal += Run(engine, steps, pattern);
        cTotal += Run(c, steps, pattern);
        miTotal += Run(mi, steps, pattern);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["engine_ns_per_pair"] = engineTotal / runs;
    state.counters["glibc_ns_per_pair"] = cTotal / runs;
    state.counters["mimalloc_ns_per_pair"] = miTotal / runs;
    state.counters["ratio"] = engineTotal / cTotal;
    state.counters["ratio_mimalloc"] = engineTotal / miTotal;
}

void BM_Pairs16To256(benchmark::State& state)
{
    Compare(state, SmallSequence(), Pattern::Pairs);
}

void BM_Replace16To256(benchmark::State& state)
{
    Compare(state, SmallSequence(), Pattern::Replace);
}

void BM_Pairs16BTo64KB(benchmark::State& state)
{
    Compare(state, MixedSequence(), Pattern::Pairs);
}

void BM_Replace16BTo64KB(benchmark::State& state)
{
    Compare(state, MixedSequence(), Pattern::Replace);
}
} // namespace

BENCHMARK(BM_Pairs16To256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Replace16To256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pairs16BTo64KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Replace16BTo64KB)->Unit(benchmark::kMillisecond);
