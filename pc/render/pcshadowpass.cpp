// The shadow pass (the recorded casters rendered into the shadow targets from each chosen light), the
// texture matrices that take receivers into the maps, and the drawing of receivers.
#include "pc/render/pcshadowmanager.h"

#include "engine/ai/aiglobals.h"
#include "engine/base/d3dxmath.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcdriverslots.h"
#include "pc/render/pcelementdraw.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Half-height of the band of object heights that technique 2 accepts. RenderSlot centres the band
// on focus.z + PC_SHADOW_FALLBACK_HEIGHT, so it reaches from focus.z - PC_SHADOW_FALLBACK_FADE up
// to focus.z + 2 * PC_SHADOW_FALLBACK_HEIGHT + PC_SHADOW_FALLBACK_FADE.
constexpr float kTechnique2HeightFilter = PC_SHADOW_FALLBACK_HEIGHT + PC_SHADOW_FALLBACK_FADE;
constexpr std::uint32_t kModeAlphaTest = 0x10;
constexpr std::uint32_t kModeTextureFactorColour = 0x400;
constexpr std::uint32_t kModeNoColourWrite = 0x40;
constexpr std::uint32_t kModeAlphaWrite = 0x20;
constexpr std::uint32_t kModeNoDepthWrite = 0x200;
constexpr std::uint32_t kModeBlendBits = 0xF0000;
constexpr int kBlendShift = 16;
constexpr std::uint32_t kSecondFlagNoShadowDraw = 0x800000;
constexpr std::uint32_t kRenderFlagNoTexture = 0x4000;
constexpr float kDepthOffset = 0.01f;
constexpr DWORD kWhite = 0xFFFFFFFFu;
constexpr int kDepthRampTexCoordMode = 5;

// An object without matrices, or no object, gets the identity, so its vertices count as world
// positions already.
D3DMATRIX ObjectMatrix(const OBJ_GameObject* object)
{
    D3DMATRIX out;
    if (object && object->matrices)
    {
        PCConvertEngineMatrix(&out.m[0][0], &object->matrices[0]);
    }
    else
    {
        PCConvertEngineMatrix(&out.m[0][0], &MATH_IdentityMatrix);
    }
    return out;
}

// Direct3D matrices act on row vectors, so a is applied first and b second: Multiply(world, view)
// goes from object to world to view space.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX out;
    D3DXMatrixMultiply(&out, &a, &b);
    return out;
}

void SetPixelConstant(IDirect3DDevice9* device, UINT index, float x, float y, float z, float w)
{
    const float value[4] = {x, y, z, w};
    device->SetPixelShaderConstantF(index, value, 1);
}

// The element as a plain draw: its index list, else its faces.
void DrawElement(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates)
{
    if (element->indexList)
    {
        element->indexList->Render(g_PCRender.device);
    }
    else
    {
        PCDrawElementFaces(element, vertices, coordinates, false);
    }
}
} // namespace

void PCRenderShadowMaps()
{
    if (PC_ShadowsAllowed())
    {
        g_PCShadowManager.RenderShadowMaps();
    }
}

void PCShadowManager::RenderShadowMaps()
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (!device || !context || !AI_GetMainActor())
    {
        return;
    }
    casters.replaying = 1;
    g_RenderState.AllowAlphaWrites(true);

    MATH_Vector focus;
    if (!FindFocus(context->camera, &focus))
    {
        focus = *reinterpret_cast<const MATH_Vector*>(context->camera.placement.m[3]);
    }
    std::vector<PCShadowLight> lights;
    lights.reserve(static_cast<std::size_t>(std::max(context->lightsB.count, 0)));
    for (std::int32_t i = 0; i < context->lightsB.count; ++i)
    {
        PCShadowLight light;
        if (TakeLight(context->lightsB.items[i], &light))
        {
            MeasureLight(light, focus);
            lights.push_back(light);
        }
    }
    PCShadowLight fallback;
    MakeFallbackLight(focus, &fallback);
    MeasureLight(fallback, focus);
    fallback.brightness = brightnessFloor;
    // The stable sort keeps lights that compare equal in the context's order, so ties don't change
    // the choice while that order holds.
    std::stable_sort(lights.begin(), lights.end(), CompareLights);

    int chosen = 0;
    for (const PCShadowLight& light : lights)
    {
        if (chosen == PC_SHADOW_LIGHTS)
        {
            break;
        }
        // A light counts only while the focus lies inside its far radius: with farRadius 10, a
        // focusDistance of 8 takes a slot and 12 does not. A light out of range is passed over
        // rather than ending the search, since a later one may reach further.
        if (light.focusDistance < light.light.farRadius)
        {
            slots[chosen++] = light;
        }
    }
    if (chosen > 0)
    {
        // SetUpAndDraw adds strength to each slot's brightness, so with real lights chosen the
        // brightness alone counts.
        strength = 0.0f;
    }
    else
    {
        slots[chosen++] = fallback;
        if (!lights.empty())
        {
            // No light reaches the focus, so g - r is the gap between the focus and the edge of
            // the first light in sorted order. The strength falls from 1 at that edge towards 0 at
            // a gap of PC_SHADOW_FALLBACK_FADE, but stops at PC_SHADOW_FALLBACK_MIN_STRENGTH.
            const float g = lights.front().focusDistance;
            const float r = lights.front().light.farRadius;
            strength =
                g > r ? std::fmax(1.0f - (g - r) / PC_SHADOW_FALLBACK_FADE, PC_SHADOW_FALLBACK_MIN_STRENGTH) : 1.0f;
        }
    }
    for (int i = 0; i < chosen; ++i)
    {
        FitLight(slots[i], focus);
    }
    lightCount = chosen;

    const D3DMATRIX savedWorld = g_RenderStateCache.world;
    const D3DMATRIX savedProjection = g_RenderStateCache.projection;
    D3DVIEWPORT9 savedViewport{};
    device->GetViewport(&savedViewport);
    OBJ_GameObject* savedObject = context->currentObject;
    const std::uint32_t savedFlags = context->currentRenderFlags;
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    const int technique = PC_ShadowTechnique();
    const float fallbackHeight = focus.z + PC_SHADOW_FALLBACK_HEIGHT;
    const int usable = UsableSlots();
    for (int i = 0; i < usable; ++i)
    {
        RenderSlot(i, technique, fallbackHeight);
    }

    // Direct3D 9 resets the viewport to the whole target when a render target is set, so the saved
    // viewport must come back after the target.
    PCSetRenderTarget(-1, 0);
    device->SetViewport(&savedViewport);
    g_PixelShaderTable.Select(0);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    g_RenderStateCache.UseOwnMirror();
    g_RenderStateCache.SetWorld(savedWorld);
    g_RenderStateCache.SetProjection(savedProjection);
    g_RenderStateCache.SetTexCoordMode(0);
    g_RenderState.Invalidate();
    g_RenderState.AllowAlphaWrites(false);
    context->currentObject = savedObject;
    context->currentRenderFlags = savedFlags;
    casters.replaying = 0;
}

void PCShadowManager::RenderSlot(int slot, int technique, float fallbackHeight)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    const PCShadowLight& light = slots[slot];
    const UINT z = g_PCTextureManager.ShadowSize();
    PCSetRenderTarget(slot, 0);
    // A one-texel border keeps the clear colour the target was created with.
    const D3DVIEWPORT9 viewport{1, 1, z - 2, z - 2, 0.0f, 1.0f};
    // Set after the target for the same reason as in RenderShadowMaps, and before the clears,
    // which are confined to the viewport. A map of 1024 gets texels 1 to 1022 on each axis.
    device->SetViewport(&viewport);
    // Technique 0 keeps its result in depth alone, technique 1 uses colour and depth, and
    // technique 2 draws colour without writing depth, so each clears just what it uses.
    switch (technique)
    {
    case 0:
        device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0xFF, 1.0f, 0);
        break;
    case 1:
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kWhite, 1.0f, 0);
        break;
    default:
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kWhite, 1.0f, 0);
        break;
    }
    for (std::uint32_t i = 0; i < casters.count; ++i)
    {
        PCDrawListEntry& entry = *casters.entries[i];
        OBJ_GameObject* object = entry.currentObject;
        if (!entry.owner || !object)
        {
            continue;
        }
        if (technique == 2 && std::fabs(object->matrices[0].m[3][2] - fallbackHeight) > kTechnique2HeightFilter)
        {
            continue;
        }
        context->currentObject = object;
        const RenderState& recorded = entry.copies->state;
        g_RenderStateCache.RestoreFrom(entry.copies->cache);
        g_RenderState.SetMode(recorded.mode, recorded.alphaReference, recorded.textureIndex);
        g_RenderState.CopyFrom(recorded);
        // The device holds the previous caster's states, not the snapshot's: everything is sent again. The
        // snapshot's alpha-write permission is the frame's, not the pass's.
        g_RenderState.Invalidate();
        g_RenderState.allowAlphaWrites = 1;
        g_RenderState.MarkStreamsDirty();
        g_RenderStateCache.SetVertexLighting(false, true);
        context->currentRenderFlags &= ~kRenderFlagNoTexture;
        if (object->secondFlags & kSecondFlagNoShadowDraw)
        {
            continue;
        }
        // The light's view is folded into the world matrix, so the cache's world takes the caster
        // straight from object space to light space.
        g_RenderStateCache.SetWorld(Multiply(ObjectMatrix(object), light.view));
        g_RenderStateCache.SetProjection(light.projection);

        // Casters with alpha test keep their texture and reference so that the holes in them stay
        // open in the shadow; the rest are drawn untextured. The reference travels in the alpha
        // byte of the colour: 0x80 becomes 0x80000000.
        const bool alphaTest = (recorded.mode & kModeAlphaTest) != 0;
        std::uint32_t mode = alphaTest ? kModeTextureFactorColour | kModeAlphaTest : kModeTextureFactorColour;
        const std::int32_t texture = alphaTest ? recorded.textureIndex : -1;
        const std::uint32_t colour = alphaTest ? recorded.alphaReference << 24 : 0;
        const int shader = alphaTest ? 12 : 11;
        switch (technique)
        {
        case 0:
            g_PixelShaderTable.Select(shader);
            g_RenderState.dirty |= RS_DEPTH_WRITE;
            mode |= kModeNoColourWrite;
            break;
        case 1:
            g_PixelShaderTable.Select(13);
            g_RenderStateCache.SetTexCoordMode(kDepthRampTexCoordMode);
            g_RenderStateCache.SetDepthOffset(kDepthOffset);
            mode |= kModeAlphaWrite;
            break;
        // Casters are laid over the white clear without writing depth, so an earlier one can't
        // hide a later one.
        default:
            g_PixelShaderTable.Select(shader);
            SetPixelConstant(device, 7, 0.0f, 0.0f, 0.0f, 0.0f);
            g_RenderState.dirty |= RS_ALPHA_TEST | RS_BLEND;
            mode |= kModeAlphaWrite | kModeNoDepthWrite;
            break;
        }
        PCSetRenderMode(texture, (mode & 0x5FFF) | kRenderFlagNoTexture, colour);
        g_RenderStateCache.SetChrome(1, false);
        if (entry.element)
        {
            entry.element->Render(device);
        }
        else if (entry.vertices && entry.triangleCount)
        {
            // Loose triangles are read straight from the entry's memory, so no vertex buffer is
            // bound. DrawPrimitiveUP leaves stream 0 unset afterwards, which is why the streams
            // are marked dirty for each caster above.
            g_RenderState.SetStreams(9, nullptr, nullptr, false);
            g_RenderStateCache.Flush();
            g_RenderState.mode &= ~0x800u;
            g_RenderState.Apply(context->currentRenderFlags);
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, entry.triangleCount, entry.vertices, PC_FORMAT9_STRIDE);
        }
    }
}

// Runs after RenderShadowMaps has filled the slots: each matrix goes from world space through the
// light's view and projection to map coordinates. Entries without a light stay the identity, so
// SetUpAndDraw can multiply by both without asking how many lights there are.
void PCShadowManager::UpdateTextureMatrices()
{
    for (int i = 0; i < PC_SHADOW_LIGHTS; ++i)
    {
        D3DXMATRIX& m = textureMatrices[i];
        m = D3DXMATRIX{};
        m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
        if (i < lightCount)
        {
            m = Multiply(Multiply(slots[i].view, slots[i].projection), mapTransform);
        }
    }
}

void PCShadowManager::DrawReceiver(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates)
{
    const int maps = UsableSlots();
    if (!device || maps == 0)
    {
        DrawElement(element, vertices, coordinates);
        return;
    }
    if (g_RenderState.mode & kModeTextureFactorColour)
    {
        // A pixel shader can't read the fixed-function texture factor, so the colour is handed
        // over in constant 2.
        g_PixelShaderTable.Select(maps == 1 ? 36 : 37);
        float f[4];
        PCColourBytesToFloats(g_RenderState.textureFactor, f);
        SetPixelConstant(device, 2, f[0], f[1], f[2], f[3]);
    }
    else
    {
        g_PixelShaderTable.Select(maps == 1 ? 34 : 35);
    }
    SetUpAndDraw(element, vertices, coordinates);
    g_PixelShaderTable.Select(0);
}

void PCShadowManager::DrawReceiverBlended(const DISP_Element* element, const MATH_Vector* vertices,
                                          const float* coordinates, bool blend, bool colourPass, bool vertexColour)
{
    const int maps = UsableSlots();
    if (!device || maps == 0)
    {
        return;
    }
    std::uint32_t blendMode;
    if (colourPass)
    {
        blendMode = blend ? 11 : 10;
        // The four shaders stand in order: 30 and 31 for one map, 32 and 33 for two, the odd ones
        // with vertex colour. Vertex colour with two maps gives 30 + 1 + 2 = 33.
        g_PixelShaderTable.Select(30 + (vertexColour ? 1 : 0) + (maps == 2 ? 2 : 0));
    }
    else
    {
        blendMode = 12;
        g_PixelShaderTable.Select(maps == 1 ? 28 : 29);
    }
    // Replaces just the four blend bits and keeps the other mode bits: blend mode 12 becomes
    // 0xC0000. Writing the mode field directly bypasses SetMode, so the dirty bit is raised by
    // hand.
    g_RenderState.mode = (g_RenderState.mode & ~kModeBlendBits) | (blendMode << kBlendShift);
    g_RenderState.dirty |= RS_BLEND;
    g_RenderStateCache.dirty |= RSC_PIXEL_LIGHTS;
    SetUpAndDraw(element, vertices, coordinates);
    g_PixelShaderTable.Select(0);
}

// Shared by both receiver draws, which choose the pixel shader first. Map i uses texture stage i +
// 1, leaving stage 0 as it was; the stages, transforms and depth ranges must be in place before
// DrawElement, and the maps are taken off after it.
void PCShadowManager::SetUpAndDraw(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates)
{
    const int maps = UsableSlots();
    const bool clamp = PC_ShadowTechnique() == 1;
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    for (int i = 0; i < maps; ++i)
    {
        const DWORD stage = static_cast<DWORD>(i + 1);
        SetPixelConstant(device, static_cast<UINT>(i), 1.0f, 1.0f, 1.0f, strength + slots[i].brightness);
        // With border addressing, a receiver point outside the map reads white, the value
        // technique 2 clears its map to. Technique 1 repeats the edge texel instead, which
        // RenderSlot's viewport leaves undrawn.
        const DWORD address = clamp ? D3DTADDRESS_CLAMP : D3DTADDRESS_BORDER;
        device->SetSamplerState(stage, D3DSAMP_ADDRESSU, address);
        device->SetSamplerState(stage, D3DSAMP_ADDRESSV, address);
        if (!clamp)
        {
            device->SetSamplerState(stage, D3DSAMP_BORDERCOLOR, kWhite);
        }
        device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED);
        g_PCTextureManager.SetTexture(stage, static_cast<std::int32_t>(PC_SHADOW_TEXTURE | static_cast<DWORD>(i)));
    }
    const DWORD after = static_cast<DWORD>(maps + 1);
    device->SetSamplerState(after, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(after, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(after, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);

    const D3DMATRIX object = ObjectMatrix(DISP_CurrentContext ? DISP_CurrentContext->currentObject : nullptr);
    const D3DMATRIX first = Multiply(object, textureMatrices[0]);
    const D3DMATRIX second = Multiply(object, textureMatrices[1]);
    g_RenderStateCache.SetShadowTransforms(&first, maps == 2 ? &second : nullptr);
    auto range = [&](int i, float* nearRadius, float* scale)
    {
        *nearRadius = 0.0f;
        *scale = 1.0f;
        // Equal radii would divide by zero, so such a light, like a missing one, keeps 0 and 1.
        // Otherwise near 2 and far 10 give the scale 0.125, which takes a distance of 6 to (6 - 2)
        // * 0.125 = 0.5.
        if (i < maps && slots[i].light.farRadius != slots[i].light.nearRadius)
        {
            *nearRadius = slots[i].light.nearRadius;
            *scale = 1.0f / (slots[i].light.farRadius - slots[i].light.nearRadius);
        }
    };
    float near0, scale0, near1, scale1;
    range(0, &near0, &scale0);
    range(1, &near1, &scale1);
    g_RenderStateCache.SetDepthScaleBias(near0, scale0, near1, scale1);

    DrawElement(element, vertices, coordinates);

    g_RenderStateCache.SetShadowTransforms(nullptr, nullptr);
    for (int i = 0; i < maps; ++i)
    {
        // A map left bound would still be a texture when the next pass makes it the render target,
        // which Direct3D 9 doesn't allow.
        g_PCTextureManager.SetTexture(static_cast<DWORD>(i + 1), -1);
        device->SetTextureStageState(static_cast<DWORD>(i + 1), D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }
}
