// The post-processing manager: the 31 renderer options (numbered screen effects that game code switches and
// tunes), the render targets and quad buffers the effects share, screen quads and separable blurs, and the
// per-frame run of the switched-on effects over the finished scene.
#pragma once

#include "platform/d3d9.h"

#include <cstdint>

class PCPostProcessManager;
class PCDynVertexBuffer;
class PCIndexBuffer;
struct DISP_DisplayContext;

inline constexpr int PC_OPTION_COUNT = 31;

// A screen effect behind a renderer option.
class PCPostEffect
{
public:
    explicit PCPostEffect(PCPostProcessManager* owner) : manager(owner) {}
    virtual ~PCPostEffect() = default;
    PCPostEffect(const PCPostEffect&) = delete;
    PCPostEffect& operator=(const PCPostEffect&) = delete;

    virtual bool IsAvailable() { return false; }
    virtual void SetParam(int, float) {}
    virtual float GetParam(int) { return 0.0f; }
    virtual void Render() = 0;
    virtual void RestoreDevice() = 0;
    virtual void ReleaseDevice() = 0;

    PCPostProcessManager* manager;
};

// An option id with a number but nothing to draw on this platform.
class PCNullPostEffect : public PCPostEffect
{
public:
    using PCPostEffect::PCPostEffect;
    bool IsAvailable() override { return true; }
    void Render() override {}
    void RestoreDevice() override {}
    void ReleaseDevice() override {}
};

struct PCRenderTarget
{
    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* surface = nullptr;
};

// A texture rectangle of one stage: left u, top v, right u, bottom v.
struct PCTexRect
{
    float left, top, right, bottom;
};
inline constexpr PCTexRect PC_UNIT_RECT{0.0f, 0.0f, 1.0f, 1.0f};

// A blur tap: weight and offsets in source texels.
struct PCBlurTap
{
    float weight, u, v;
};

inline constexpr int PC_DOWNSAMPLE_COUNT = 6;

class PCPostProcessManager
{
public:
    PCPostProcessManager() = default;
    ~PCPostProcessManager();
    PCPostProcessManager(const PCPostProcessManager&) = delete;
    PCPostProcessManager& operator=(const PCPostProcessManager&) = delete;

    void Create(IDirect3DDevice9* device, DISP_DisplayContext* context);
    void CreateDeviceObjects();
    void ReleaseDeviceObjects();
    void ReleaseBeforeReset();
    void RestoreAfterReset();
    void Shutdown();
    void RestoreStates(bool force);
    // Colour in the display layer's order; one rectangle per texture stage.
    void DrawQuad(float x0, float y0, float x1, float y1, std::uint32_t colour, const PCTexRect (&rects)[4]);
    void DrawQuad(float x0, float y0, float x1, float y1, std::uint32_t colour, const PCTexRect& rect);
    void Blur(IDirect3DTexture9* target, int width, int height, IDirect3DTexture9* source, int sourceWidth,
              int sourceHeight, const PCBlurTap* kernel, int taps, float bias, float uScale, float vScale);
    void CopyDownsampleChain();
    void RenderFrame();

    PCPostEffect* Effect(int id) const { return id >= 0 && id < PC_OPTION_COUNT ? effects[id] : nullptr; }

    std::uint8_t initialised = 0;
    std::uint32_t statesTouched = 0;
    IDirect3DDevice9* device = nullptr;
    PCPostEffect* effects[PC_OPTION_COUNT] = {};
    std::uint32_t optionBits = 0;
    IDirect3DSurface9* copySource = nullptr;
    PCRenderTarget targetA;
    PCRenderTarget targetB;
    int width = 0;
    int height = 0;
    PCRenderTarget downsample[PC_DOWNSAMPLE_COUNT]; // 256 halving down to 8
    PCDynVertexBuffer* quadVertices = nullptr;
    PCIndexBuffer* quadIndices = nullptr;
    DISP_DisplayContext* context = nullptr;
};

extern PCPostProcessManager g_PCPostProcessManager;

// The frame's post-processing, after which the render state is sent whole again.
void PCRunPostProcessing();

// A render-target texture of the back buffer's format and its level-0 surface (nulls when creation failed).
PCRenderTarget PCCreateRenderTarget(IDirect3DDevice9* device, int width, int height);
void PCReleaseRenderTarget(PCRenderTarget& target);
