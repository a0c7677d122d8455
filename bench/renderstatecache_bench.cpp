// The render-state cache's flush with the vertex shader selection, over a frame mix of 200 distinct shader
// keys of which 95 % repeat the previous one, against a std::map lookup of the same keys plus an empty call.
#include "bench/renderer_scene.h"
#include "pc/render/renderstatecache.h"
#include "pc/render/vertexshadermgr.h"

#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <vector>

namespace
{
constexpr int kKeys = 200;
constexpr int kMix = 4096;

// The generator has a fixed seed, so both benchmarks walk the same 4096 keys. Mode, light and
// extra are the digits of i in bases 3, 5 and 14, which gives 210 triples, enough for 200 indices
// without a repeat. Index 47, for example, gives mode 2, light 0 and extra 3.
std::vector<VertexShaderKey> Mix()
{
    std::vector<VertexShaderKey> distinct;
    for (std::uint32_t i = 0; i < kKeys; ++i)
    {
        const std::uint32_t mode = i % 3;
        const std::uint32_t light = (i / 3) % 5;
        const std::uint32_t extra = (i / 15) % 14;
        distinct.push_back({VSK_UNTRANSFORMED | VSK_NORMAL | (2u << VSK_TEXSET_SHIFT) | mode |
                                (light << VSK_LIGHT_SHIFT) | (extra << 25),
                            0, 0});
    }
    std::mt19937 random(7);
    std::vector<VertexShaderKey> mix;
    VertexShaderKey current = distinct[0];
    for (int i = 0; i < kMix; ++i)
    {
        if (random() % 100 >= 95)
        {
            current = distinct[random() % kKeys];
        }
        mix.push_back(current);
    }
    return mix;
}

// The noinline attribute and the memory clobber keep this call in the loop although it ignores its
// argument.
__attribute__((noinline)) void Nothing(IDirect3DVertexShader9*)
{
    benchmark::ClobberMemory();
}
} // namespace

static void BM_FlushWithShaderSelection(benchmark::State& state)
{
    BenchRenderer();
    const std::vector<VertexShaderKey> mix = Mix();
    // Passes the keys through the manager before the timing, so that work a key needs only on
    // first use stays out of the loop.
    for (const VertexShaderKey& key : mix)
    {
        g_VertexShaderMgr.SetShader(key);
    }
    for (auto _ : state)
    {
        for (const VertexShaderKey& key : mix)
        {
            g_RenderStateCache.key = key;
            // The key is written straight into the cache, so the shader bit is set by hand, for
            // repeated keys too.
            g_RenderStateCache.dirty |= RSC_SHADER;
            g_RenderStateCache.Flush();
        }
    }
    state.SetItemsProcessed(state.iterations() * kMix);
}
BENCHMARK(BM_FlushWithShaderSelection);

static void BM_MapFindBaseline(benchmark::State& state)
{
    const std::vector<VertexShaderKey> mix = Mix();
    std::map<VertexShaderKey, IDirect3DVertexShader9*, VertexShaderKeyLess> shaders;
    for (const VertexShaderKey& key : mix)
    {
        // With the whole mix inserted first, find() below cannot return end(), so its result is
        // dereferenced unchecked.
        shaders[key] = nullptr;
    }
    for (auto _ : state)
    {
        for (const VertexShaderKey& key : mix)
        {
            Nothing(shaders.find(key)->second);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMix);
}
BENCHMARK(BM_MapFindBaseline);
