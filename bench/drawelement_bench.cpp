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

struct Scene
{
    Scene()
    {
        context = BenchRenderer();
        work = std::make_unique<DISP_FrameWorkArea>();
        work->baseColour = 0xFF808080;
        context->work = work.get();
        context->currentRenderFlags = 0x1000000;
        for (std::uint32_t v = 0; v < 3 * kFaces; ++v)
        {
            positions.push_back({static_cast<float>(v % 7), static_cast<float>(v % 5), 0.5f});
            coordinates.push_back(0.1f * static_cast<float>(v % 3));
            coordinates.push_back(0.1f * static_cast<float>(v % 4));
        }
        for (std::uint32_t f = 0; f < kFaces; ++f)
        {
            const auto v = static_cast<std::uint16_t>(3 * f);
            faces.push_back({{v, std::uint16_t(v + 1), std::uint16_t(v + 2)}, {v, std::uint16_t(v + 1), std::uint16_t(v + 2)}, 0});
        }
        element.faceCount = kFaces;
        element.faces = faces.data();
    }
    DISP_DisplayContext* context;
    std::unique_ptr<DISP_FrameWorkArea> work;
    std::vector<MATH_Vector> positions;
    std::vector<float> coordinates;
    std::vector<DISP_Face> faces;
    DISP_Element element{};
};

Scene& TheScene()
{
    static Scene scene;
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
            scene.context->driver.v_DrawElement(&scene.element, scene.positions.data(), scene.coordinates.data(), 0);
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
