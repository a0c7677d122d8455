// The renderer's cost per draw: elements of 50 faces through the faces path (shared dynamic buffer, render
// state, cache flush), materials alternating between four render modes, against the same draws issued to
// the device directly (vertices built beforehand, the state calls of the four modes precomputed).
#include "bench/renderer_scene.h"
#include "engine/display/geometry.h"
#include "pc/render/renderstate.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kDraws = 10000;
constexpr std::uint32_t kFaces = 50;
constexpr std::uint32_t kModes[4] = {0x0, 0x10010, 0x40200, 0x1001F};

using Scene = BenchElementScene;

Scene& TheScene()
{
    static Scene scene(kFaces);
    return scene;
}
} // namespace

static void BM_DrawElementFaces(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        PCBeginFrame();
        for (int i = 0; i < kDraws; ++i)
        {
            scene.context->driver.v_SetRenderMode(-1, kModes[i & 3], 0xFF000000);
            scene.Draw();
        }
        scene.context->driver.v_Flip();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_DrawElementFaces)->Unit(benchmark::kMillisecond);

static void BM_DirectDraws(benchmark::State& state)
{
    Scene& scene = TheScene();
    IDirect3DDevice9* device = g_PCRender.device;
    IDirect3DVertexBuffer9* buffer = nullptr;
    const UINT bytes = 3 * kFaces * 36;
    device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0x152, D3DPOOL_DEFAULT, &buffer, nullptr);
    void* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    std::memset(data, 0, bytes);
    buffer->Unlock();
    struct ModeStates
    {
        DWORD blend, source, destination, alphaTest, depthWrite;
    };
    const ModeStates states[4] = {{0, D3DBLEND_ONE, D3DBLEND_ZERO, 0, 1},
                                  {1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, 1},
                                  {1, D3DBLEND_ONE, D3DBLEND_ONE, 0, 0},
                                  {1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, 1}};
    device->SetStreamSource(0, buffer, 0, 36);
    device->SetVertexDeclaration(g_RenderState.Declaration(9));
    for (auto _ : state)
    {
        device->SetRenderTarget(0, g_PCRender.offscreenSurface);
        for (int i = 0; i < kDraws; ++i)
        {
            const ModeStates& s = states[i & 3];
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, s.blend);
            device->SetRenderState(D3DRS_SRCBLEND, s.source);
            device->SetRenderState(D3DRS_DESTBLEND, s.destination);
            device->SetRenderState(D3DRS_ALPHATESTENABLE, s.alphaTest);
            device->SetRenderState(D3DRS_ZWRITEENABLE, s.depthWrite);
            device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kFaces);
        }
        g_PCRender.EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        g_PCRender.BeginScene();
    }
    g_RenderState.UnbindStreams();
    g_RenderState.Invalidate();
    buffer->Release();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_DirectDraws)->Unit(benchmark::kMillisecond);
