// CRC-32 of a 1 MB buffer: the engine's against zlib's crc32 and ISA-L's crc32_gzip_refl (both of whose
// results are the complement of the engine's).
#include "engine/base/crc32.h"

#include <benchmark/benchmark.h>
#include <isa-l/crc.h>
#include <zlib.h>

#include <chrono>
#include <random>
#include <vector>

namespace
{
// The buffer is filled on the first call and shared by every later one. Callers fetch it before
// their timing loops, so the fill is never timed, and the fixed seed gives the same bytes on each
// run.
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

using Crc = std::uint32_t (*)(const std::vector<std::uint8_t>&);

std::uint32_t Engine(const std::vector<std::uint8_t>& d)
{
    return g_Crc32Table.Update(d.data(), d.size());
}

std::uint32_t Zlib(const std::vector<std::uint8_t>& d)
{
    // zlib takes a 32-bit length; 1 << 20 fits, but a buffer of 4 GiB or more would be cut short
    // by the cast.
    return static_cast<std::uint32_t>(crc32(0L, d.data(), static_cast<uInt>(d.size())));
}

std::uint32_t Isal(const std::vector<std::uint8_t>& d)
{
    return crc32_gzip_refl(0, d.data(), d.size());
}

void Throughput(benchmark::State& state, Crc crc)
{
    const auto& d = Buffer();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(crc(d));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}

// Both on the same buffer, alternating; "speed" is the engine's throughput over the other's.
void EngineAgainst(benchmark::State& state, Crc other)
{
    using Clock = std::chrono::steady_clock;
    const auto& d = Buffer();
    // Checked once before the loop, so a wrong result stops the benchmark before anything is
    // timed.
    if (Engine(d) != ~other(d))
    {
        state.SkipWithError("the engine's CRC is not the complement of the other's");
        return;
    }
    Clock::duration engine{};
    Clock::duration theirs{};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(Engine(d));
        // This one reading ends the engine's span and starts the other's, so no time falls between
        // them.
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(other(d));
        const auto t2 = Clock::now();
        engine += t1 - t0;
        theirs += t2 - t1;
    }
    // Both sides process the same bytes, so the throughput ratio is the inverse of the time ratio:
    // 2 ms for the engine against 6 ms gives 3. The fallback to 1 avoids dividing by zero.
    state.counters["speed"] =
        static_cast<double>(theirs.count()) / static_cast<double>(engine.count() > 0 ? engine.count() : 1);
}
} // namespace

BENCHMARK_CAPTURE(Throughput, Engine, Engine);
BENCHMARK_CAPTURE(Throughput, Zlib, Zlib);
BENCHMARK_CAPTURE(Throughput, Isal, Isal);
BENCHMARK_CAPTURE(EngineAgainst, Zlib, Zlib);
BENCHMARK_CAPTURE(EngineAgainst, Isal, Isal);
