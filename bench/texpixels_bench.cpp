// Texture pixel conversion on 1024 x 1024 images against libyuv, in one run: red/blue swap against
// ARGBToABGR, both 24-to-32 widenings against RAWToARGB and RGB24ToARGB, and resampling of A8R8G8B8 to
// 256 x 256 against ARGBScale with the box filter. "speed_vs_libyuv" is our throughput over libyuv's.
#include "engine/display/teximage.h"

#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/scale_argb.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Each image has 1024 * 1024 = 1,048,576 pixels, so a 32-bit buffer takes 4,194,304 bytes and a
// 24-bit one 3,145,728.
constexpr int kSize = 1024;
constexpr int kPixels = kSize * kSize;
using Clock = std::chrono::steady_clock;

// The seed is fixed, so every run converts the same bytes. Each generator output is 32 bits wide
// and the cast keeps its low 8.
std::vector<std::uint8_t> Noise(std::size_t bytes)
{
    std::mt19937 rng(7);
    std::vector<std::uint8_t> out(bytes);
    for (std::uint8_t& b : out)
    {
        b = static_cast<std::uint8_t>(rng());
    }
    return out;
}

// Runs prepare (untimed), ours and theirs once per iteration and reports the ratio of their times.
template <class Prepare, class Ours, class Theirs>
void Compare(benchmark::State& state, Prepare prepare, Ours ours, Theirs theirs)
{
    Clock::duration oursTime{};
    Clock::duration theirsTime{};
    for (auto _ : state)
    {
        // The conversions that work in place destroy their input, so it is restored here, ahead of
        // t0, and the copy counts for neither side. The benchmark's own time column still covers
        // all three calls; only the counter separates them.
        prepare();
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        theirs();
        const auto t2 = Clock::now();
        oursTime += t1 - t0;
        theirsTime += t2 - t1;
    }
    // The ratio is taken over the summed times, not averaged per iteration: 30 ms for theirs
    // against 20 ms for ours gives 1.5. A zero total is replaced by 1 so the division stays
    // defined.
    state.counters["speed_vs_libyuv"] =
        static_cast<double>(theirsTime.count()) / static_cast<double>(oursTime.count() > 0 ? oursTime.count() : 1);
}
} // namespace

static void BM_SwapRedBlueVsARGBToABGR(benchmark::State& state)
{
    const std::vector<std::uint8_t> source = Noise(kPixels * 4);
    std::vector<std::uint8_t> ours(kPixels * 4);
    std::vector<std::uint8_t> theirs(kPixels * 4);
    // Our swap rewrites its buffer in place and needs fresh pixels each time, while libyuv reads
    // the untouched source and writes to a separate buffer.
    Compare(
        state, [&] { std::memcpy(ours.data(), source.data(), source.size()); },
        [&] { TEX_SwapRedBlue(ours.data(), kPixels); },
        [&] { libyuv::ARGBToABGR(source.data(), kSize * 4, theirs.data(), kSize * 4, kSize, kSize); });
    benchmark::DoNotOptimize(ours.data());
    benchmark::DoNotOptimize(theirs.data());
}
BENCHMARK(BM_SwapRedBlueVsARGBToABGR)->Unit(benchmark::kMillisecond);

// Shared body of both widening benchmarks; the flag goes to our function and also picks the libyuv
// counterpart.
static void Widen(benchmark::State& state, bool argb)
{
    const std::vector<std::uint8_t> source = Noise(kPixels * 3);
    std::vector<std::uint8_t> ours(kPixels * 4);
    std::vector<std::uint8_t> theirs(kPixels * 4);
    // The 24-bit pixels are packed into the first three quarters of a buffer sized for the 32-bit
    // result, because the widening happens in place. A buffer of kPixels * 3 bytes would be too
    // small for the output.
    Compare(
        state, [&] { std::memcpy(ours.data(), source.data(), source.size()); },
        [&] { TEX_Widen24To32(ours.data(), kPixels, argb); },
        [&]
        {
            // RAW holds its bytes in memory as red, green, blue and RGB24 as blue, green, red, so
            // the two libyuv calls differ in channel order.
            if (argb)
            {
                libyuv::RAWToARGB(source.data(), kSize * 3, theirs.data(), kSize * 4, kSize, kSize);
            }
            else
            {
                libyuv::RGB24ToARGB(source.data(), kSize * 3, theirs.data(), kSize * 4, kSize, kSize);
            }
        });
    benchmark::DoNotOptimize(ours.data());
    benchmark::DoNotOptimize(theirs.data());
}

static void BM_Widen24To32ArgbVsRAWToARGB(benchmark::State& state)
{
    Widen(state, true);
}
BENCHMARK(BM_Widen24To32ArgbVsRAWToARGB)->Unit(benchmark::kMillisecond);

static void BM_Widen24To32PlainVsRGB24ToARGB(benchmark::State& state)
{
    Widen(state, false);
}
BENCHMARK(BM_Widen24To32PlainVsRGB24ToARGB)->Unit(benchmark::kMillisecond);

static void BM_ResampleVsARGBScaleBox(benchmark::State& state)
{
    std::vector<std::uint8_t> source = Noise(kPixels * 4);
    TEX_ImageInfo from{};
    from.width = from.height = kSize;
    from.depth = from.targetDepth = 32;
    from.redMask = 0xFF0000;
    from.greenMask = 0xFF00;
    from.blueMask = 0xFF;
    from.alphaMask = 0xFF000000;
    from.pixels = source.data();
    std::vector<std::uint8_t> ours(256 * 256 * 4);
    std::vector<std::uint8_t> theirs(256 * 256 * 4);
    // The target copies depth and masks from the source, so no format conversion is asked for;
    // only the size and the pixel pointer differ.
    TEX_ImageInfo to = from;
    to.width = to.height = 256;
    to.pixels = ours.data();
    // Source and target are separate buffers, so there is nothing to restore between iterations.
    // The reduction is 4 to 1 on each axis, which makes 16 source pixels for each target pixel.
    Compare(
        state, [] {}, [&] { TEX_Resample(&from, &to); },
        [&] {
            libyuv::ARGBScale(source.data(), kSize * 4, kSize, kSize, theirs.data(), 256 * 4, 256, 256,
                              libyuv::kFilterBox);
        });
    benchmark::DoNotOptimize(ours.data());
}
BENCHMARK(BM_ResampleVsARGBScaleBox)->Unit(benchmark::kMillisecond);
