// CRC-32 of a 1 MB buffer: the engine's table against zlib's crc32 (whose result is the complement).
#include "engine/base/crc32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <random>
#include <vector>

namespace
{
const std::vector<std::uint8_t>& Buffer()
{
    static const std::vector<std::uint8_t> data = []
    {
        std::vector<std::uint8_t> v(1 << 20);
        std::mt19937 rng(1);
        for (auto& b : v)
        {
            b = static_cast<std::uint8_t>(rng());
        }
        return v;
    }();
    return data;
}

std::uint32_t Zlib(const std::vector<std::uint8_t>& d)
{
    return static_cast<std::uint32_t>(crc32(0L, d.data(), static_cast<uInt>(d.size())));
}
} // namespace

static void BM_Crc32Engine(benchmark::State& state)
{
    const auto& d = Buffer();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(g_Crc32Table.Update(d.data(), d.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}
BENCHMARK(BM_Crc32Engine);

static void BM_Crc32Zlib(benchmark::State& state)
{
    const auto& d = Buffer();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Zlib(d));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}
BENCHMARK(BM_Crc32Zlib);

// Both on the same buffer, alternating; "speed_vs_zlib" is the engine's throughput over zlib's.
static void BM_Crc32EngineVsZlib(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto& d = Buffer();
    if (g_Crc32Table.Update(d.data(), d.size()) != ~Zlib(d))
    {
        state.SkipWithError("the engine's CRC is not the complement of zlib's");
        return;
    }
    Clock::duration engine{};
    Clock::duration zlib{};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(g_Crc32Table.Update(d.data(), d.size()));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(Zlib(d));
        const auto t2 = Clock::now();
        engine += t1 - t0;
        zlib += t2 - t1;
    }
    state.counters["speed_vs_zlib"] =
        static_cast<double>(zlib.count()) / static_cast<double>(engine.count() > 0 ? engine.count() : 1);
}
BENCHMARK(BM_Crc32EngineVsZlib);
