// Mip generation: D3DXFilterTexture on a 1024 x 1024 A8R8G8B8 texture with a full chain, against the same
// halving chain made with libyuv's ARGBScale (box filter). "speed_vs_libyuv" is our throughput over its.
#include "bench/bench_device.h"
#include "platform/d3dx.h"

#include <benchmark/benchmark.h>
#include <libyuv/scale_argb.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// A power of two, so each halving down to 1 is exact and no level needs rounding.
constexpr UINT kSize = 1024;

class Chain
{
public:
    Chain()
    {
        // Zero levels asks for the full chain: 1024 down to 1, eleven levels.
        device_->CreateTexture(kSize, kSize, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr);
        D3DLOCKED_RECT locked{};
        texture_->LockRect(0, &locked, nullptr, 0);
        // The fixed seed gives the same texels on every run.
        std::mt19937 rng(7);
        auto* bytes = static_cast<std::uint8_t*>(locked.pBits);
        // Fills the level as one block of 4,194,304 bytes, which takes the row pitch to be 4,096.
        for (std::size_t i = 0; i < std::size_t(kSize) * kSize * 4; ++i)
        {
            bytes[i] = static_cast<std::uint8_t>(rng());
        }
        // Copied before the unlock, as the locked pointer is not valid after it. Both sides thus
        // start from the same texels.
        top_.assign(bytes, bytes + std::size_t(kSize) * kSize * 4);
        texture_->UnlockRect(0);
        // Ten buffers, from 512 to 1 a side. The size is unsigned, and 1 / 2 = 0 ends the loop.
        for (UINT size = kSize / 2; size >= 1; size /= 2)
        {
            levels_.emplace_back(std::size_t(size) * size * 4);
        }
    }
    ~Chain() { texture_->Release(); }

    void Ours() { D3DXFilterTexture(texture_, nullptr, 0, D3DX_DEFAULT); }

    void Libyuv()
    {
        const std::uint8_t* source = top_.data();
        UINT size = kSize;
        for (std::vector<std::uint8_t>& level : levels_)
        {
            const UINT half = size / 2;
            libyuv::ARGBScale(source, int(size * 4), int(size), int(size), level.data(), int(half * 4), int(half),
                              int(half), libyuv::kFilterBox);
            // The level just written is the source of the next, so the order of levels_ matters.
            source = level.data();
            size = half;
        }
    }

private:
    // Declared before the texture, so the device outlives the release in the destructor.
    BenchDevice device_;
    IDirect3DTexture9* texture_ = nullptr;
    std::vector<std::uint8_t> top_;
    std::vector<std::vector<std::uint8_t>> levels_;
};
} // namespace

static void BM_MipChainVsLibyuv(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Chain chain;
    Clock::duration ours{};
    Clock::duration theirs{};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        chain.Ours();
        const auto t1 = Clock::now();
        chain.Libyuv();
        const auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    // Their time over ours, which is our throughput over theirs: 30 ms against 20 ms gives 1.5. A
    // zero time of ours counts as one tick.
    state.counters["speed_vs_libyuv"] =
        static_cast<double>(theirs.count()) / static_cast<double>(ours.count() > 0 ? ours.count() : 1);
}
BENCHMARK(BM_MipChainVsLibyuv)->Unit(benchmark::kMillisecond);
