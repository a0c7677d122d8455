// Frames into the gl backend's window, 800 x 600, the two ways the window can be given them, in the same
// run: "handover" (the window's thread waits for the frame's drawing and reads it out of its texture) and
// "readback" (the device reads each frame back before its present returns, then hands the rows over). A
// frame is what the demo's frames are made of: 2 ms of the game's own work on the processor, then a chain
// of full-screen passes between two render-target textures and a last one into the back buffer, then the
// present. The back buffer keeps the presented frame for the next one: "cleared" frames clear it whole
// first, "drawn_over" frames draw over it without (as the demo's do), which with the hand-over costs a copy
// of the frame before into the back buffer. The two ways run in turn, so that a change in the machine's
// load falls on both alike; the ratio "handover_over_readback" (frames a second) is the figure to read,
// "handover_present_ms" and "readback_present_ms" the present's own time on the game's thread. Needs a
// display (DISPLAY).
#include "platform/backend.h"
#include "platform/d3d9_control.h"
#include "platform/gl/gl_rasteriser.h"
#include "platform/gl/sdl_window.h"
#include "platform/message.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;
constexpr int kPasses = 12;
constexpr int kFrames = 20;
constexpr auto kGameWork = std::chrono::milliseconds(2);

using Clock = std::chrono::steady_clock;

struct Vertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// A device on the window with its two pass targets.
class WindowDevice
{
public:
    WindowDevice(IDirect3D9* d3d, HWND window)
    {
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = kWidth;
        parameters.BackBufferHeight = kHeight;
        parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        parameters.hDeviceWindow = window;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0x46, &parameters, &device_) != D3D_OK)
        {
            return;
        }
        device_->GetRenderTarget(0, &back_);
        for (int i = 0; i < 2; ++i)
        {
            device_->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                   &textures_[i], nullptr);
            textures_[i]->GetSurfaceLevel(0, &surfaces_[i]);
        }
        device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    }
    ~WindowDevice()
    {
        for (int i = 0; i < 2; ++i)
        {
            surfaces_[i]->Release();
            textures_[i]->Release();
        }
        back_->Release();
        device_->Release();
    }
    WindowDevice(const WindowDevice&) = delete;
    WindowDevice& operator=(const WindowDevice&) = delete;

    bool Made() const { return device_ != nullptr; }

    // Seconds for the frames, and the presents' share of them.
    double Frames(bool cleared, double* presenting)
    {
        const Vertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                {kWidth - 0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                {kWidth - 0.5f, kHeight - 0.5f, 0, 1, 0xFFFFFFFF, 1, 1},
                                {-0.5f, kHeight - 0.5f, 0, 1, 0xFFFFFFFF, 0, 1}};
        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            for (const Clock::time_point busy = Clock::now(); Clock::now() - busy < kGameWork;)
            {
            }
            device_->BeginScene();
            device_->SetRenderTarget(0, surfaces_[0]);
            device_->SetTexture(0, nullptr);
            device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000 | D3DCOLOR(frame * 0x0A0B0C), 1.0f, 0);
            for (int pass = 1; pass < kPasses; ++pass)
            {
                device_->SetRenderTarget(0, surfaces_[pass % 2]);
                device_->SetTexture(0, textures_[(pass + 1) % 2]);
                device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
            }
            device_->SetRenderTarget(0, back_);
            if (cleared)
            {
                device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            }
            device_->SetTexture(0, textures_[(kPasses - 1) % 2]);
            device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
            device_->SetTexture(0, nullptr);
            device_->EndScene();
            const Clock::time_point present = Clock::now();
            device_->Present(nullptr, nullptr, nullptr, nullptr);
            *presenting += std::chrono::duration<double>(Clock::now() - present).count();
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DSurface9* back_ = nullptr;
    IDirect3DTexture9* textures_[2] = {};
    IDirect3DSurface9* surfaces_[2] = {};
};

void BM_GlWindowPresent(benchmark::State& state)
{
    const bool cleared = state.range(0) != 0;
    if (!std::getenv("DISPLAY"))
    {
        state.SkipWithError("no display (DISPLAY)");
        return;
    }
    setenv("TVM_BACKEND", "gl", 1);
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (PLAT_Backend() != PLAT_BackendKind::Gl)
    {
        state.SkipWithError("the gl backend does not start here");
        return;
    }
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "WindowPresentBench";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowExA(0, "WindowPresentBench", "", WS_POPUP | WS_VISIBLE, 0, 0, int(kWidth),
                                        int(kHeight), nullptr, nullptr, nullptr, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    {
        // Each device's rasteriser takes the frame show in force when it is made.
        WindowDevice handover(d3d, window);
        PLAT_Gl_SetFrameShow(nullptr);
        WindowDevice readback(d3d, window);
        PLAT_Gl_SetFrameShow(PLAT_SdlWindow_PresentTexture);
        if (!handover.Made() || !readback.Made())
        {
            state.SkipWithError("no device");
        }
        else
        {
            double handoverSeconds = 0.0;
            double readbackSeconds = 0.0;
            double handoverPresenting = 0.0;
            double readbackPresenting = 0.0;
            for (auto _ : state)
            {
                const double seconds = handover.Frames(cleared, &handoverPresenting);
                handoverSeconds += seconds;
                readbackSeconds += readback.Frames(cleared, &readbackPresenting);
                state.SetIterationTime(seconds);
            }
            const double frames = double(state.iterations()) * kFrames;
            state.counters["handover_fps"] = frames / handoverSeconds;
            state.counters["readback_fps"] = frames / readbackSeconds;
            state.counters["handover_over_readback"] = readbackSeconds / handoverSeconds;
            state.counters["handover_present_ms"] = 1000.0 * handoverPresenting / frames;
            state.counters["readback_present_ms"] = 1000.0 * readbackPresenting / frames;
        }
    }
    d3d->Release();
    DestroyWindow(window);
}
BENCHMARK(BM_GlWindowPresent)
    ->ArgName("cleared")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
} // namespace
