/*
 * Runs the switched-on screen effects over the finished scene and owns what they share: two full
 * targets, a chain of shrinking ones, and the quad buffers. Create builds the device objects and
 * then the effect objects; RenderFrame walks a fixed order of option ids and lets each usable
 * effect draw through DrawQuad and Blur. A device reset has to be bracketed by ReleaseBeforeReset
 * and RestoreAfterReset, which keep the effect objects and the option bits. The initialised flag
 * and the null checks on the device and buffers turn drawing calls into no-ops while the resources
 * are gone.
 */
#include "pc/render/pcpostprocess.h"

#include "pc/render/pcbuffers.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcposteffects.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"

#include <cmath>
#include <cstring>

PCPostProcessManager g_PCPostProcessManager;

namespace
{
// Effects run in this order, not by number, and a later one works on the scene the earlier ones
// left. RenderFrame draws nothing for an id that is not listed, even when its option bit is set.
constexpr int kRunOrder[] = {2, 9, 8, 5, 6, 17, 21, 25, 26, 27, 29, 4, 1, 24, 22, 28, 30};
constexpr int kAfterimage = 1;
constexpr int kCameraBlur = 4;
constexpr std::uint32_t kQuadFvf = 0x444;
constexpr std::uint32_t kQuadStride = 52;
constexpr int kQuadFormat = 14;
// These ids make up the starting option bits: 8, 21 and 22 give 0x600100.
constexpr int kOnAtCreation[] = {8, 21, 22};

// The layout has to match the flexible vertex format: position with rhw, one colour, then four
// texture coordinate pairs. That is 16 + 4 + 32 = 52 bytes, the stride the buffer is requested
// with.
struct QuadVertex
{
    float x, y, z, rhw;
    std::uint32_t colour;
    float uv[4][2];
};
static_assert(sizeof(QuadVertex) == kQuadStride);

template <typename T> void ReleaseAndNull(T*& object)
{
    if (object)
    {
        object->Release();
        object = nullptr;
    }
}

// The id must lie in 0 to 30, as it indexes the array unchecked. The null test comes before
// IsAvailable, so an option without an effect object is simply skipped.
bool Runs(const PCPostProcessManager& manager, int id)
{
    PCPostEffect* effect = manager.effects[id];
    return (manager.optionBits >> id & 1u) && effect && PC_IsRenderFeatureOn(id) && effect->IsAvailable();
}

// Whether this frame's scene must be kept for the afterimage of the next one.
bool NeedsPreviousFrame(const PCPostProcessManager& manager)
{
    const bool master = (PC_Settings().features & PC_FEATURE_EFFECTS) != 0;
    auto usable = [&](int id)
    {
        // Nearly the same test as Runs, but it reads the effect's own switch and the master
        // feature bit separately.
        PCPostEffect* effect = manager.effects[id];
        return (manager.optionBits >> id & 1u) && effect && PC_EffectSwitch(id) != 0 && master && effect->IsAvailable();
    };
    // Camera blur needs the old frame only while its parameter 0 is above zero; the afterimage
    // needs it whenever it is usable.
    return usable(kAfterimage) || (usable(kCameraBlur) && manager.effects[kCameraBlur]->GetParam(0) > 0.0f);
}
} // namespace

// Callers must test the members: without a device, or when the texture cannot be made, both stay
// null. The texture has a single level and lies in the default pool, so it must be released before
// a device reset.
PCRenderTarget PCCreateRenderTarget(IDirect3DDevice9* device, int width, int height)
{
    PCRenderTarget target;
    if (!device)
    {
        return target;
    }
    const auto format = static_cast<D3DFORMAT>(g_PCRender.GetColorFormat());
    if (device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, D3DUSAGE_RENDERTARGET, format,
                              D3DPOOL_DEFAULT, &target.texture, nullptr) == D3D_OK &&
        target.texture)
    {
        target.texture->GetSurfaceLevel(0, &target.surface);
    }
    return target;
}

void PCReleaseRenderTarget(PCRenderTarget& target)
{
    // GetSurfaceLevel added a reference of its own, so surface and texture are both released.
    // Nulling them makes a second call harmless.
    ReleaseAndNull(target.surface);
    ReleaseAndNull(target.texture);
}

PCPostProcessManager::~PCPostProcessManager()
{
    // The effects go before the shared targets, because an effect's destructor may still release
    // device objects of its own.
    for (PCPostEffect*& effect : effects)
    {
        delete effect;
        effect = nullptr;
    }
    PCReleaseRenderTarget(targetA);
    PCReleaseRenderTarget(targetB);
    for (PCRenderTarget& target : downsample)
    {
        PCReleaseRenderTarget(target);
    }
}

void PCPostProcessManager::Create(IDirect3DDevice9* newDevice, DISP_DisplayContext* newContext)
{
    // A repeated call is ignored until ReleaseDeviceObjects clears the flag.
    if (initialised)
    {
        return;
    }
    device = newDevice;
    context = newContext;
    const bool anySize = PC_Settings().capabilities & PC_CAPS_NON_POW2_TEXTURES;
    // Without support for arbitrary texture sizes the shared targets fall back to a 512 by 512
    // power-of-two size.
    width = anySize ? 800 : 512;
    height = anySize ? 600 : 512;
    // This comes before the effects are made, so that their RestoreDevice finds the manager's
    // device and shared targets in place.
    CreateDeviceObjects();
    for (int id = 0; id < PC_OPTION_COUNT; ++id)
    {
        // Effects can outlive ReleaseDeviceObjects, so an old object is deleted before its slot is
        // filled again; deleting null does nothing.
        delete effects[id];
        effects[id] = PCCreatePostEffect(id, this);
        // The effects' own targets exist from the start, not only after a first reset.
        if (effects[id])
        {
            effects[id]->RestoreDevice();
        }
    }
    optionBits = 0;
    for (const int id : kOnAtCreation)
    {
        optionBits |= 1u << id;
    }
    initialised = 1;
}

void PCPostProcessManager::CreateDeviceObjects()
{
    if (!device)
    {
        return;
    }
    targetA = PCCreateRenderTarget(device, width, height);
    targetB = PCCreateRenderTarget(device, width, height);
    for (int i = 0; i < PC_DOWNSAMPLE_COUNT; ++i)
    {
        // The sizes are 256, 128, 64, 32, 16 and 8 for i from 0 to 5.
        downsample[i] = PCCreateRenderTarget(device, 256 >> i, 256 >> i);
    }
    quadIndices = g_PCBufferRegistry.GetQuadIndexBuffer(1);
    quadVertices = g_PCBufferRegistry.GetDynVertexBuffer(4, kQuadStride, kQuadFvf);
}

// The pointers are nulled as well as released, so DrawQuad and Blur return early until
// CreateDeviceObjects runs again. Clearing the flag also lets Create run once more.
void PCPostProcessManager::ReleaseDeviceObjects()
{
    if (quadVertices)
    {
        quadVertices->Release();
        quadVertices = nullptr;
    }
    if (quadIndices)
    {
        quadIndices->Release();
        quadIndices = nullptr;
    }
    PCReleaseRenderTarget(targetA);
    PCReleaseRenderTarget(targetB);
    for (PCRenderTarget& target : downsample)
    {
        PCReleaseRenderTarget(target);
    }
    initialised = 0;
}

// Direct3D refuses a reset while default-pool resources exist, so the effects give up their own
// and then the manager gives up the shared ones. The effect objects themselves survive with their
// parameters.
void PCPostProcessManager::ReleaseBeforeReset()
{
    for (PCPostEffect* effect : effects)
    {
        if (effect)
        {
            effect->ReleaseDevice();
        }
    }
    ReleaseDeviceObjects();
}

void PCPostProcessManager::RestoreAfterReset()
{
    if (!device)
    {
        return;
    }
    // The shared objects come back first and the effects restore theirs on top of them. The flag
    // is raised last, so the drawing methods stay idle until everything has been rebuilt.
    CreateDeviceObjects();
    for (PCPostEffect* effect : effects)
    {
        if (effect)
        {
            effect->RestoreDevice();
        }
    }
    initialised = 1;
}

void PCPostProcessManager::Shutdown()
{
    for (PCPostEffect*& effect : effects)
    {
        delete effect;
        effect = nullptr;
    }
    ReleaseDeviceObjects();
    // The device is only forgotten, not released, because Create took no reference to it.
    device = nullptr;
}

// Does nothing unless RenderFrame has run since the last call, or the caller forces it.
void PCPostProcessManager::RestoreStates(bool force)
{
    if (!device || (!force && !statesTouched))
    {
        return;
    }
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // Red, green and blue are written; the target's alpha keeps its value.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0x7);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    for (DWORD stage = 0; stage < 4; ++stage)
    {
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        device->SetSamplerState(stage, D3DSAMP_BORDERCOLOR, 0);
        device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
    // The calls above went straight to the device, past the cache, so the cache is reset and
    // flushed after them.
    g_RenderStateCache.Reset();
    g_RenderStateCache.Flush();
    statesTouched = 0;
}

void PCPostProcessManager::DrawQuad(float x0, float y0, float x1, float y1, std::uint32_t colour, const PCTexRect& rect)
{
    const PCTexRect rects[4] = {rect, rect, rect, rect};
    DrawQuad(x0, y0, x1, y1, colour, rects);
}

// Corners are in target pixels and run clockwise from the top left. Each texture stage gets its
// own rectangle, so one quad can sample four textures at different offsets.
void PCPostProcessManager::DrawQuad(float x0, float y0, float x1, float y1, std::uint32_t colour,
                                    const PCTexRect (&rects)[4])
{
    if (!initialised || !device || !quadVertices || !quadIndices)
    {
        return;
    }
    auto* vertices = reinterpret_cast<QuadVertex*>(quadVertices->LockVertices(4));
    const float xs[4] = {x0, x1, x1, x0};
    const float ys[4] = {y0, y0, y1, y1};
    const std::uint32_t c = PCSwapRedBlue(colour);
    for (int i = 0; i < 4; ++i)
    {
        QuadVertex& v = vertices[i];
        // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines texels
        // up with pixels: a quad from 0 to 256 is sent as -0.5 to 255.5. Without it, linear
        // filtering would smear the picture.
        v.x = xs[i] - 0.5f;
        v.y = ys[i] - 0.5f;
        v.z = 0.0f;
        v.rhw = 1.0f;
        v.colour = c;
        for (int s = 0; s < 4; ++s)
        {
            // Corners 1 and 2 are the right edge, 2 and 3 the bottom edge, matching xs and ys
            // above.
            const bool right = i == 1 || i == 2;
            const bool bottom = i >= 2;
            v.uv[s][0] = right ? rects[s].right : rects[s].left;
            v.uv[s][1] = bottom ? rects[s].bottom : rects[s].top;
        }
    }
    const UINT first = quadVertices->firstVertex;
    quadVertices->Upload();
    g_RenderState.SetStreams(kQuadFormat, quadVertices, nullptr, true);
    if (quadIndices->dirty)
    {
        quadIndices->Upload();
    }
    device->SetIndices(quadIndices->device);
    g_RenderState.BindStreams();
    g_RenderStateCache.Flush();
    // The indices name vertices 0 to 3, and first moves them to where this quad lies in the vertex
    // buffer.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(first), 0, 4, 0, 2);
    g_RenderState.Invalidate();
}

// Weighs and sums shifted copies of the source into the target, four taps per pass with one tap on
// each texture stage. Six taps take two passes: 0 to 3, then 4 and 5 with two stages empty. The
// target stays bound without a depth surface afterwards, so the caller has to bring back its own.
void PCPostProcessManager::Blur(IDirect3DTexture9* target, int w, int h, IDirect3DTexture9* source, int sw, int sh,
                                const PCBlurTap* kernel, int taps, float bias, float su, float sv)
{
    if (!initialised || !device || !target || !source || !quadVertices || !quadIndices || sw <= 0 || sh <= 0)
    {
        return;
    }
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    device->SetRenderTarget(0, surface);
    device->SetDepthStencilSurface(nullptr);
    for (DWORD stage = 0; stage < 4; ++stage)
    {
        device->SetTexture(stage, source);
    }
    g_PixelShaderTable.Select(2);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    if (quadIndices->dirty)
    {
        quadIndices->Upload();
    }
    device->SetIndices(quadIndices->device);
    const float xs[4] = {-0.5f, w - 0.5f, w - 0.5f, -0.5f};
    const float ys[4] = {-0.5f, -0.5f, h - 0.5f, h - 0.5f};
    // One source texel in texture units, scaled by the part of the source in use. With a width of
    // 256 and a scale of 1, a tap offset of 1.5 texels becomes about 0.00586.
    const float du = su / static_cast<float>(sw);
    const float dv = sv / static_cast<float>(sh);
    for (int group = 0; group < taps; group += 4)
    {
        auto* vertices = reinterpret_cast<QuadVertex*>(quadVertices->LockVertices(4));
        float constants[4][4] = {};
        PCTexRect rects[4];
        for (int s = 0; s < 4; ++s)
        {
            rects[s] = {0.0f, 0.0f, su, sv};
            const int k = group + s;
            if (k >= taps)
            {
                // Only the last group can run short, so emptying the stage takes no source away
                // from a later pass. Its weights stay zero as well.
                device->SetTexture(static_cast<DWORD>(s), nullptr);
                continue;
            }
            // The bias is added before the sign is dropped, so a weight of 0.2 with a bias of -0.3
            // counts as 0.1.
            const float weight = std::fabs(kernel[k].weight + bias);
            for (float& channel : constants[s])
            {
                channel = weight;
            }
            const float mu = kernel[k].u * du;
            const float mv = kernel[k].v * dv;
            rects[s] = {mu, mv, su + mu, sv + mv};
        }
        for (int i = 0; i < 4; ++i)
        {
            QuadVertex& v = vertices[i];
            v = {xs[i], ys[i], 0.0f, 1.0f, 0, {}};
            const bool right = i == 1 || i == 2;
            const bool bottom = i >= 2;
            for (int s = 0; s < 4; ++s)
            {
                v.uv[s][0] = right ? rects[s].right : rects[s].left;
                v.uv[s][1] = bottom ? rects[s].bottom : rects[s].top;
            }
        }
        const UINT first = quadVertices->firstVertex;
        quadVertices->Upload();
        if (PC_HasCapability(PC_CAPS_PIXEL_SHADERS_11))
        {
            device->SetPixelShaderConstantF(0, &constants[0][0], 4);
        }
        g_RenderState.SetStreams(kQuadFormat, quadVertices, nullptr, true);
        g_RenderState.BindStreams();
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(first), 0, 4, 0, 2);
        // The first pass overwrites the target with blending off; from here on the ONE and ONE
        // factors add each further pass to it.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    }
    g_PixelShaderTable.Select(0);
    if (surface)
    {
        surface->Release();
    }
}

// Shrinks the scene step by step into the first three targets, 256, 128 and 64 pixels wide, each
// read from the one before. The render target and depth surface bound on entry are put back at the
// end.
void PCPostProcessManager::CopyDownsampleChain()
{
    if (!initialised || !device)
    {
        return;
    }
    IDirect3DSurface9* savedTarget = nullptr;
    IDirect3DSurface9* savedDepth = nullptr;
    // Both getters add a reference, which is why the saved surfaces are released after they have
    // been bound again.
    device->GetRenderTarget(0, &savedTarget);
    device->GetDepthStencilSurface(&savedDepth);
    device->SetTexture(0, g_PCRender.offscreenTexture);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0x7);
    for (int i = 0; i < 3; ++i)
    {
        const float size = static_cast<float>(256 >> i);
        device->SetRenderTarget(0, downsample[i].surface);
        device->SetDepthStencilSurface(nullptr);
        DrawQuad(0.0f, 0.0f, size, size, 0xFFFFFFFFu, PC_UNIT_RECT);
        // The level just drawn becomes the source of the next; the next pass binds another target,
        // so no level is read while it is drawn to.
        device->SetTexture(0, downsample[i].texture);
    }
    device->SetRenderTarget(0, savedTarget);
    device->SetDepthStencilSurface(savedDepth);
    ReleaseAndNull(savedTarget);
    ReleaseAndNull(savedDepth);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    // The stage states were changed behind the cache's back, so its memory of them is dropped.
    g_RenderStateCache.ForgetStageFlags();
    g_RenderState.Invalidate();
    device->SetTexture(0, nullptr);
}

void PCPostProcessManager::RenderFrame()
{
    if (!initialised || !device)
    {
        return;
    }
    g_RenderStateCache.Reset();
    // Marks the states as changed, so that the next RestoreStates acts without being forced.
    statesTouched = 1;
    for (const int id : kRunOrder)
    {
        if (Runs(*this, id))
        {
            effects[id]->Render();
        }
    }
    // The copy is taken after all effects have run, so it holds this frame's processed scene for
    // the next frame to lay over itself.
    if (NeedsPreviousFrame(*this))
    {
        copySource = g_PCRender.offscreenSurface;
        if (copySource && targetB.surface)
        {
            device->StretchRect(copySource, nullptr, targetB.surface, nullptr, D3DTEXF_NONE);
        }
    }
    // An effect may leave a target of its own bound, so the main target and its depth surface are
    // bound again here.
    g_PCRender.RestoreMainTarget();
    g_PixelShaderTable.Select(0);
}

void PCRunPostProcessing()
{
    g_PCPostProcessManager.RenderFrame();
    g_RenderState.Invalidate();
}
