/*
 * Brightens the parts of the frame that its alpha channel marks. PCGlowClearMask zeroes that alpha
 * before a frame's marks are written, and PCGlowComposite later draws the downsampled frame over
 * the full-size one, weighted by the alpha it finds there. The marks must therefore survive in the
 * frame's alpha until the composite runs.
 */
#include "pc/render/pcglowcomposite.h"

#include "pc/render/pcpostprocess.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstate.h"

namespace
{
constexpr int kGlowShader = 39;
constexpr std::uint32_t kAlphaOnly = 4;
constexpr DWORD kFilteredGrey = 0x3F3F3F3F;
} // namespace

void PCGlowClearMask()
{
    g_PCRender.FillScreen(kAlphaOnly, 0, 1.0f, 0.0f);
}

void PCGlowComposite()
{
    PCPostProcessManager& manager = g_PCPostProcessManager;
    IDirect3DDevice9* device = manager.device;
    if (!manager.initialised || !device || !g_PCRender.offscreenTexture)
    {
        return;
    }
    // The filtered copy: the frame brought down to the first target of the chain.
    manager.CopyDownsampleChain();
    IDirect3DTexture9* copy = manager.downsample[0].texture;
    manager.RestoreStates(true);
    // Set after RestoreStates, so that call cannot override the blend: result = copy x mask +
    // frame x (1 - mask). Mask 0 keeps the frame, while mask 1 replaces it with the copy, which
    // the shader has raised to 1.25 times its value.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVDESTALPHA);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetTexture(0, copy);
    if (!PC_HasCapability(PC_CAPS_PIXEL_SHADERS_11))
    {
        device->SetTexture(1, copy);
        device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        device->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, kFilteredGrey);
    }
    g_PixelShaderTable.Select(kGlowShader);
    // The brightening factor of shader 39 (r = t + t x c7).
    const float brighten[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    device->SetPixelShaderConstantF(7, brighten, 1);
    manager.DrawQuad(0.0f, 0.0f, static_cast<float>(PCGetBackBufferWidth()),
                     static_cast<float>(PCGetBackBufferHeight()), 0xFFFFFFFFu, PC_UNIT_RECT);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // The calls above went straight to the device, so what g_RenderState remembers may no longer
    // match it.
    g_RenderState.Invalidate();
    device->SetPixelShader(nullptr);
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
}
