/*
 * Draws a geometry once more with lightmap data from a second vertex stream. The cached render
 * state is applied and flushed first, then the first texture stage is set directly on the device,
 * the elements' index lists are drawn, and the stage's colour operation and the stream bindings
 * are put back.
 */
#include "pc/render/pclightmappass.h"

#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/visual.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"

namespace
{
// Format 1: positions and the geometry's coordinates in stream 0, colours and the lightmap's coordinates in
// stream 1.
constexpr int kTwoStreamFormat = 1;
// ALPHAREPLICATE copies alpha into the colour channels. With both arguments of this kind the stage
// yields texture alpha x vertex alpha as a grey: 0.5 and 0.5 give 0.25.
constexpr DWORD kTextureAlpha = D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE;
constexpr DWORD kDiffuseAlpha = D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE;
} // namespace

void PCDrawLightmapPass(const OBJ_Visual* visual, const DISP_Geometry* geometry)
{
    IDirect3DDevice9* device = g_PCRender.device;
    if (!device || !visual || !geometry || !visual->vertexBuffer || !geometry->vertexBuffer ||
        !PC_Settings().switches[PC_SWITCH_LIGHTMAPS] || !PC_HasCapability(PC_CAPS_TWO_STREAMS))
    {
        return;
    }
    g_RenderState.SetStreams(kTwoStreamFormat, geometry->vertexBuffer, visual->vertexBuffer, false);
    g_RenderStateCache.SetSwapTexSets(true);
    g_RenderState.Apply(DISP_CurrentContext ? DISP_CurrentContext->currentRenderFlags : 0);
    g_RenderStateCache.SelectLightSet(0);
    g_RenderStateCache.Flush();
    // Has to follow the flush, which could otherwise write cached states over these.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, kTextureAlpha);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, kDiffuseAlpha);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_BORDER);
    // Coordinates outside the lightmap read alpha 0, which makes the product 0 there instead of
    // repeating the edge.
    device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0);
    for (std::uint32_t i = 0; i < geometry->elementCount; ++i)
    {
        if (PCIndexList* list = geometry->elements[i].indexList)
        {
            // Draw and not Render, which would apply and flush the cached states again on top of
            // the stage set up above.
            list->Draw(device);
        }
    }
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    g_RenderStateCache.SetSwapTexSets(false);
    g_RenderState.UnbindStreams();
    g_RenderState.Invalidate();
}
