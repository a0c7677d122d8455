// Reserve+commit and release of one 64-KB region, the page manager's unit of growth.
#include "platform/vmem.h"

#include <benchmark/benchmark.h>

static void BM_RegionCommitRelease(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* p = VirtualAlloc(nullptr, 65536, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        benchmark::DoNotOptimize(p);
        VirtualFree(p, 0, MEM_RELEASE);
    }
}
BENCHMARK(BM_RegionCommitRelease);
