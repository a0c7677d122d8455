// A chain of full-screen passes as the post-processing draws them, through the gl backend's device
// (offscreen EGL): two 800 x 600 render-target textures, each pass a bilinear pre-transformed quad over the
// whole of one that samples the other, 20 passes then a read of the last target (which waits for them all).
// "texel_for_pixel" places each pixel centre on a texel centre (the copies of the post passes, drawn with
// the nearest texel); "half_texel_off" shifts the quad by half a pixel, which keeps the bilinear filter, as
// the passes between targets of different sizes do. "speed_over_bilinear" is the first's passes a second
// over the second's, in the same run.
#include "bench/bench_device.h"
#include "platform/gl/gl_rasteriser.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;
constexpr int kPasses = 20;

struct Vertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// The devices made while it lives draw through OpenGL.
struct GlRasteriser
{
    GlRasteriser() { PLAT_D3D_SetRasteriserFactory(PLAT_Gl_MakeRasteriser); }
    ~GlRasteriser() { PLAT_D3D_SetRasteriserFactory(nullptr); }
    GlRasteriser(const GlRasteriser&) = delete;
    GlRasteriser& operator=(const GlRasteriser&) = delete;
};

// Seconds for one chain of passes; the quad's left and top edge at `edge` (-0.5: texel for pixel).
double ChainSeconds(BenchDevice& device, IDirect3DTexture9* const (&textures)[2],
                    IDirect3DSurface9* const (&surfaces)[2], float edge)
{
    const float right = edge + float(kWidth);
    const float bottom = edge + float(kHeight);
    const Vertex quad[4] = {{edge, edge, 0, 1, 0xFFFFFFFF, 0, 0},
                            {right, edge, 0, 1, 0xFFFFFFFF, 1, 0},
                            {right, bottom, 0, 1, 0xFFFFFFFF, 1, 1},
                            {edge, bottom, 0, 1, 0xFFFFFFFF, 0, 1}};
    const auto start = std::chrono::steady_clock::now();
    device->BeginScene();
    for (int pass = 0; pass < kPasses; ++pass)
    {
        device->SetRenderTarget(0, surfaces[pass % 2]);
        device->SetTexture(0, textures[(pass + 1) % 2]);
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
    }
    device->SetTexture(0, nullptr);
    device->EndScene();
    benchmark::DoNotOptimize(PLAT_D3D_SurfaceBytes(surfaces[(kPasses - 1) % 2]));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GlCopyPasses(benchmark::State& state)
{
    const GlRasteriser gl;
    BenchDevice device(true);
    IDirect3DTexture9* textures[2] = {};
    IDirect3DSurface9* surfaces[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        if (device->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                  &textures[i], nullptr) != D3D_OK)
        {
            state.SkipWithError("no render-target texture");
            return;
        }
        textures[i]->GetSurfaceLevel(0, &surfaces[i]);
        device->SetRenderTarget(0, surfaces[i]);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, i ? 0xFF204060 : 0xFF806040, 1.0f, 0);
    }
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetDepthStencilSurface(nullptr);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    double exact = 0.0;
    double shifted = 0.0;
    for (auto _ : state)
    {
        // Both chains in turn, so that a change in the machine's load falls on both alike.
        const double seconds = ChainSeconds(device, textures, surfaces, -0.5f);
        exact += seconds;
        shifted += ChainSeconds(device, textures, surfaces, 0.0f);
        state.SetIterationTime(seconds);
    }
    const double chains = double(state.iterations());
    state.counters["texel_for_pixel_ms"] = 1000.0 * exact / chains / kPasses;
    state.counters["half_texel_off_ms"] = 1000.0 * shifted / chains / kPasses;
    state.counters["speed_over_bilinear"] = shifted / exact;
    for (int i = 0; i < 2; ++i)
    {
        surfaces[i]->Release();
        textures[i]->Release();
    }
}
BENCHMARK(BM_GlCopyPasses)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
} // namespace
