// The renderer's cost per draw: elements of 50 faces through the faces path (shared dynamic buffer, render
// state, cache flush), materials alternating between four render modes, against the same draws issued to
// the device directly: the vertices built beforehand and copied into a dynamic buffer of the same size as
// the renderer's, and the device calls the faces path makes for each mode precomputed. Both arms run on
// the headless device without its journal and present without waiting for the display.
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

namespace
{
// A device call of a mode's precomputed list.
struct StateCall
{
    bool sampler;
    DWORD state;
    DWORD value;
};

// What the faces path sends for each mode when it follows the one before it in the cycle, besides the
// calls of every draw (streams, declaration, texture, stage-0 operations).
const std::vector<StateCall> kModeCalls[4] = {
    {{true, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
     {true, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
     {true, D3DSAMP_MAGFILTER, D3DTEXF_POINT},
     {true, D3DSAMP_MINFILTER, D3DTEXF_POINT},
     {true, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR},
     {false, D3DRS_COLORWRITEENABLE, 7},
     {false, D3DRS_ALPHATESTENABLE, 0},
     {false, D3DRS_ALPHABLENDENABLE, 0},
     {false, D3DRS_SRCBLEND, D3DBLEND_ONE},
     {false, D3DRS_DESTBLEND, D3DBLEND_ZERO},
     {false, D3DRS_FOGCOLOR, 0},
     {false, D3DRS_FOGENABLE, 0}},
    {{false, D3DRS_ALPHAFUNC, D3DCMP_GREATER},
     {false, D3DRS_ALPHAREF, 0xFF},
     {false, D3DRS_ALPHATESTENABLE, 1},
     {false, D3DRS_ALPHABLENDENABLE, 1},
     {false, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
     {false, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
     {false, D3DRS_FOGCOLOR, 0},
     {false, D3DRS_FOGENABLE, 0}},
    {{false, D3DRS_ALPHATESTENABLE, 0},
     {false, D3DRS_ZWRITEENABLE, 0},
     {false, D3DRS_ALPHABLENDENABLE, 1},
     {false, D3DRS_SRCBLEND, D3DBLEND_ONE},
     {false, D3DRS_DESTBLEND, D3DBLEND_ONE},
     {false, D3DRS_FOGCOLOR, 0},
     {false, D3DRS_FOGENABLE, 0}},
    {{true, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP},
     {true, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
     {true, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
     {true, D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
     {true, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR},
     {false, D3DRS_COLORWRITEENABLE, 7},
     {false, D3DRS_ALPHAFUNC, D3DCMP_GREATER},
     {false, D3DRS_ALPHAREF, 0xFF},
     {false, D3DRS_ALPHATESTENABLE, 1},
     {false, D3DRS_ZWRITEENABLE, 1},
     {false, D3DRS_ALPHABLENDENABLE, 1},
     {false, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
     {false, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
     {false, D3DRS_FOGCOLOR, 0},
     {false, D3DRS_FOGENABLE, 0}},
};
} // namespace

static void BM_DirectDraws(benchmark::State& state)
{
    TheScene();
    IDirect3DDevice9* device = g_PCRender.device;
    IDirect3DVertexBuffer9* buffer = nullptr;
    device->CreateVertexBuffer(PC_SHARED_VERTICES * PC_SHARED_STRIDE, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                               PC_SHARED_FVF, D3DPOOL_DEFAULT, &buffer, nullptr);
    constexpr UINT kVertices = 3 * kFaces;
    const std::vector<std::uint8_t> vertices(kVertices * PC_SHARED_STRIDE, 0);
    IDirect3DVertexDeclaration9* declaration = g_RenderState.Declaration(9);
    UINT cursor = 0;
    for (auto _ : state)
    {
        device->SetRenderTarget(0, g_PCRender.offscreenSurface);
        for (int i = 0; i < kDraws; ++i)
        {
            if (cursor + kVertices > PC_SHARED_VERTICES)
            {
                cursor = 0;
            }
            void* data = nullptr;
            buffer->Lock(cursor * PC_SHARED_STRIDE, kVertices * PC_SHARED_STRIDE, &data,
                         D3DLOCK_NOSYSLOCK | (cursor == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE));
            std::memcpy(data, vertices.data(), vertices.size());
            buffer->Unlock();
            device->SetStreamSource(0, buffer, 0, PC_SHARED_STRIDE);
            device->SetStreamSource(1, nullptr, 0, 0);
            device->SetVertexDeclaration(declaration);
            device->SetFVF(0);
            device->SetTexture(0, nullptr);
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
            device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
            for (const StateCall& call : kModeCalls[i & 3])
            {
                if (call.sampler)
                {
                    device->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(call.state), call.value);
                }
                else
                {
                    device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(call.state), call.value);
                }
            }
            device->DrawPrimitive(D3DPT_TRIANGLELIST, cursor, kFaces);
            cursor += kVertices;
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
