// The alpha-mask list: 2,000 one-triangle elements recorded during a frame and replayed writing only alpha,
// against the same 2,000 elements drawn directly twice (the first draw and the replay's draw), on the
// headless device. The recorded path includes the vertex copy each element hands to the list.
#include "bench/renderer_scene.h"
#include "pc/render/pcdrawlist.h"
#include "pc/render/renderstate.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kElements = 2000;
constexpr std::uint32_t kBytes = 3 * PC_FORMAT9_STRIDE;

// Returns one flat block in which element e starts at e * kBytes. Only the position at the start
// of each vertex is written; the vector's zero fill supplies the rest.
std::vector<std::uint8_t> Vertices()
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kElements) * kBytes);
    for (int e = 0; e < kElements; ++e)
    {
        for (int v = 0; v < 3; ++v)
        {
            // Element 51, vertex 1 gets x = 0.01 * 1 + 0.1 * 1 = 0.11, y = 0.1 and z = 0.5.
            // Positions repeat every 50 elements, so the triangles overlap heavily.
            const float position[3] = {0.01f * static_cast<float>(e % 50) + 0.1f * static_cast<float>(v),
                                       0.1f * static_cast<float>(v % 2), 0.5f};
            std::memcpy(&bytes[static_cast<std::size_t>(e) * kBytes + v * PC_FORMAT9_STRIDE], position,
                        sizeof position);
        }
    }
    return bytes;
}

// Reopens the scene after presenting, so the next iteration starts with one open.
void EndFrame()
{
    g_PCRender.EndScene();
    g_PCRender.device->Present(nullptr, nullptr, nullptr, nullptr);
    g_PCRender.BeginScene();
}
} // namespace

static void BM_AlphaMaskRecordAndReplay(benchmark::State& state)
{
    DISP_DisplayContext* context = BenchRenderer();
    context->currentRenderFlags = 0;
    const std::vector<std::uint8_t> vertices = Vertices();
    for (auto _ : state)
    {
        PCBeginFrame();
        g_RenderState.SetMode(0x8, 0, -1);
        for (int e = 0; e < kElements; ++e)
        {
            // Each element needs its own heap array because Add is handed the pointer and this
            // loop keeps none. The allocation is therefore part of the timed cost.
            auto* copy = new std::uint8_t[kBytes];
            std::memcpy(copy, &vertices[static_cast<std::size_t>(e) * kBytes], kBytes);
            g_PCAlphaMaskList.Add(nullptr, nullptr, copy, 1);
        }
        // The replay has to come after the last Add and before EndFrame closes the scene it draws
        // in.
        g_PCAlphaMaskList.FlushAlphaMask();
        EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_AlphaMaskRecordAndReplay)->Unit(benchmark::kMillisecond);

static void BM_DirectDrawsTwice(benchmark::State& state)
{
    // Called for its setup alone; it must precede the read of g_PCRender.device below.
    BenchRenderer();
    const std::vector<std::uint8_t> vertices = Vertices();
    IDirect3DDevice9* device = g_PCRender.device;
    for (auto _ : state)
    {
        PCBeginFrame();
        device->SetVertexDeclaration(g_RenderState.Declaration(9));
        for (int pass = 0; pass < 2; ++pass)
        {
            // The first pass writes all four channels (0xF) and depth; the second writes only
            // alpha (0x8) and leaves depth alone.
            device->SetRenderState(D3DRS_COLORWRITEENABLE, pass == 0 ? 0xF : 0x8);
            device->SetRenderState(D3DRS_ZWRITEENABLE, pass == 0 ? TRUE : FALSE);
            for (int e = 0; e < kElements; ++e)
            {
                device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, &vertices[static_cast<std::size_t>(e) * kBytes],
                                        PC_FORMAT9_STRIDE);
            }
        }
        EndFrame();
    }
    // The loop set states on the device directly, behind g_RenderState's back, so what that object
    // has recorded can no longer be relied on.
    g_RenderState.Invalidate();
    // Counts elements, not draw calls: 2,000 a frame here for 4,000 draws, which keeps the rate
    // comparable with the recorded path's.
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_DirectDrawsTwice)->Unit(benchmark::kMillisecond);
