// An element lit per pixel from a normal map: one or two lights per pass with a diffuse pixel shader, then
// with a specular one, each pass added to the last, and a base pass that adds the ambient or vertex colour.
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/geometry.h"
#include "engine/display/material.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdrawlist.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcelementdraw.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pcshadowmanager.h"
#include "pc/render/pctangentframes.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"

#include <algorithm>
#include <bit>

namespace
{
constexpr std::uint32_t kParameterDiffuse = 0x20000;
constexpr std::uint32_t kParameterSpecular = 0x40000;
// Bits 5 to 7 of the feature word hold the largest number of lights drawn per pixel, so the limit
// runs from 0 to 7.
constexpr int kFeatureLightShift = 5;
constexpr std::uint32_t kModeAlphaTest = 0x10;
constexpr std::uint32_t kModeNoDepthWrite = 0x200;
constexpr std::uint32_t kModeBlendBits = 0xF0000;
constexpr int kBlendShift = 16;
constexpr std::uint32_t kVertexColourFlags = 0x6000;
constexpr int kSwitchPerPixel = 19;
constexpr int kNoShader = -1;
constexpr int kNoRamp = -1;

std::uint32_t BlendMode(std::uint32_t mode)
{
    return (mode & kModeBlendBits) >> kBlendShift;
}

// Replaces the four blend bits and keeps the others: blend 4 put into 0x10010 gives 0x40010. The
// blend is not masked, so a value above 15 would spill into the bits above them.
std::uint32_t WithBlendMode(std::uint32_t mode, std::uint32_t blend)
{
    return (mode & ~kModeBlendBits) | (blend << kBlendShift);
}

// The specular power ramp: 7 from 128 up, halving down to 0 from 1; below 1 none.
int RampFromPower(float p)
{
    // The largest power of two not above p wins: 20 fails against 32 and passes against 16, so its
    // ramp is 4. A NaN fails each comparison and ends as no ramp.
    for (int r = 7; r >= 0; --r)
    {
        if (p >= static_cast<float>(1u << r))
        {
            return r;
        }
    }
    return kNoRamp;
}

// The caller keeps the last selected number across its passes. It starts at kNoShader, which
// matches no real shader, so the first pass does select.
void SelectOnce(int shader, int& last)
{
    if (shader != last)
    {
        g_PixelShaderTable.Select(shader);
        last = shader;
    }
}

// The ramp of the settings' specular power, else of the material's (word B as a float).
int SpecularRamp(const MAT_Material* material)
{
    const PCRenderSettings& settings = PC_Settings();
    if (settings.features & PC_FEATURE_SETTINGS_SPECULAR_POWER)
    {
        return RampFromPower(static_cast<float>(settings.specularPower));
    }
    const float p = material ? std::bit_cast<float>(material->wordB) : 0.0f;
    // A material power of 1 or less, and the 0 that stands in for no material, takes ramp 5, while
    // a settings power below 1 gives no ramp.
    return p <= 1.0f ? 5 : RampFromPower(p);
}
} // namespace

// Returns 0, with no texture bound and nothing drawn, when the element can't be drawn this way,
// and 1 after drawing. From the first bound texture on it runs to the end, because the light key,
// light count and fog saved near the top are put back only there.
std::int32_t PCRender::DrawPerPixelLit(DISP_DisplayContext* context, DISP_Geometry* geometry, DISP_Element* element,
                                       const MAT_Level* level)
{
    const std::uint32_t format = geometry->vertexFormat;
    // The format matters only for an element with an index list; one without is drawn from its
    // faces and passes this test.
    if (element->indexList && format != 6 && format != 7 && format != 8)
    {
        DISP_DebugPrintf("Unsupported per-pixel lit primitive!\n");
        return 0;
    }
    if (!device || !level || !level->next)
    {
        return 0;
    }
    const PCRenderSettings& settings = PC_Settings();
    if (PCAlphaMaskWanted())
    {
        g_PCAlphaMaskList.Add(nullptr, element->indexList, nullptr, 0);
    }
    OBJ_GameObject* reference = context->lightingReference;
    const bool referenceCasts = PC_HasShadowModifier(reference);
    const VertexShaderKey savedKey = g_RenderStateCache.key;
    const std::int32_t savedLightCount = g_RenderStateCache.currentSet->count;
    const std::uint32_t savedFogColour = g_RenderState.fogColour;
    const std::uint32_t savedFogAllowed = g_RenderState.fogAllowed;
    const bool fog = g_RenderState.FogEnabledFor(context->currentRenderFlags);
    // Decides two later steps: whether the first specular pass sets its own mode, and whether a
    // shadow receiver still gets the ordinary base pass.
    const bool blendFirst = BlendMode(g_RenderState.mode) == 1 || (g_RenderState.mode & kModeAlphaTest);

    const MAT_Level* optional = level->next;
    // The second level must ask for the lighting kind and the settings must allow it. Either kind
    // alone is enough to go on.
    const bool diffuse =
        (optional->parameter & kParameterDiffuse) && (settings.features & PC_FEATURE_PER_PIXEL_DIFFUSE);
    const bool specular =
        (optional->parameter & kParameterSpecular) && (settings.features & PC_FEATURE_PER_PIXEL_SPECULAR);
    if (!diffuse && !specular)
    {
        return 0;
    }

    g_PCTextureManager.SetTexture(1, optional->texture);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    g_PCTextureManager.SetTexture(2, -1);
    g_RenderStateCache.SetAmbientFromContext();
    g_RenderStateCache.dirty |= RSC_PIXEL_LIGHTS;

    const int cap = static_cast<int>((settings.features >> kFeatureLightShift) & 7);
    const int n = std::min(static_cast<int>(savedLightCount), cap);
    // One pass takes up to two lights. With three lights and both kinds there are four passes:
    // diffuse for lights 0 and 1, diffuse for 2, specular for 0 and 1, specular for 2.
    int passes = n == 0 ? 0 : n <= 2 ? 1 : 2;
    if (diffuse && specular)
    {
        passes *= 2;
    }
    // Passes added on top of each other fade to black, so that their sum fades to the fog colour once.
    g_RenderState.fogColour = 0;
    g_RenderState.fogAllowed = 1;
    g_RenderState.dirty |= RS_FOG;

    // A copy of the level's mode that follows the blend change made after the first pass, so that
    // a later SetMode with it does not undo the adding.
    std::uint32_t levelMode = level->flags;
    const std::uint32_t alphaReference = level->colourWord >> 24;
    bool modeSet = false;
    int lastShader = kNoShader;
    int id = 0;
    int is = 0;
    // Filled by the first pass that builds per-pixel vertices; later passes draw the same vertices
    // again instead of rebuilding them.
    PCDynVertexBuffer* built = nullptr;
    UINT builtFirst = 0;
    const std::uint32_t drawWord = context->currentRenderFlags;
    const float* coordinates = context->work ? context->work->coordinatePointer : nullptr;
    for (int pass = 0; pass < passes; ++pass)
    {
        // Diffuse passes come first, until id reaches n; specular ones follow with their own
        // counter, so both walk the same lights from 0.
        if (diffuse && id < n)
        {
            if (id == 0)
            {
                g_RenderStateCache.SetPixelLightVectors(true);
                g_RenderStateCache.SetPixelHalfVectors(false);
            }
            // Two lights are taken while at least two remain: with n = 3, id 0 takes a pair and id
            // 2 a single one.
            const bool two = id < n - 1;
            SelectOnce(two ? 17 : 16, lastShader);
            g_RenderStateCache.SetPixelLights(static_cast<std::uint32_t>(id), two);
            id += two ? 2 : 1;
        }
        else if (specular && is < n)
        {
            // The first specular pass swaps light vectors for half vectors and sets up stage 3
            // once for the specular passes after it.
            if (is == 0)
            {
                g_RenderStateCache.SetPixelLightVectors(false);
                g_RenderStateCache.SetPixelHalfVectors(true);
                if (!blendFirst)
                {
                    g_RenderState.SetMode(levelMode, alphaReference, -1);
                    modeSet = true;
                }
                device->SetTextureStageState(3, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
                device->SetTextureStageState(3, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
                device->SetTextureStageState(3, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
                device->SetTextureStageState(3, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
                device->SetTextureStageState(3, D3DTSS_COLORARG1, D3DTA_TFACTOR);
                const int ramp = SpecularRamp(context->currentMaterial);
                if (ramp != kNoRamp)
                {
                    g_PCTextureManager.SetSpecialTexture(3, static_cast<std::uint32_t>(ramp));
                }
                // N.H reaches 1 at the highlight's peak: wrapped, the ramp would be read at 0 there and
                // leave a dark dot in the middle of the highlight.
                device->SetSamplerState(3, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
                device->SetSamplerState(3, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
                // The material's colour has red and blue swapped on the way in, while the
                // settings' colour is used as it stands. Without a material the colour is white,
                // which the swap leaves unchanged.
                const std::uint32_t colour =
                    (settings.features & PC_FEATURE_SETTINGS_SPECULAR_COLOUR)
                        ? settings.specularColour
                        : PCSwapRedBlue(context->currentMaterial ? context->currentMaterial->wordA : 0xFFFFFFFFu);
                g_RenderStateCache.SetSpecularColour(colour);
            }
            const bool two = is < n - 1;
            SelectOnce(two ? 19 : 18, lastShader);
            g_RenderStateCache.SetPixelLights(static_cast<std::uint32_t>(is), two);
            is += two ? 2 : 1;
        }
        if (element->indexList)
        {
            element->indexList->Render(device);
        }
        else if (built)
        {
            // This draw goes straight to the device, so the lights and shader chosen for this pass
            // must be sent first.
            g_RenderState.Apply(drawWord);
            g_RenderStateCache.Flush();
            device->DrawPrimitive(D3DPT_TRIANGLELIST, builtFirst, element->faceCount);
        }
        else if (settings.switches[kSwitchPerPixel] &&
                 (g_RenderStateCache.key.word0 & (VSK_PIXEL_LIGHT_VECTORS | VSK_PIXEL_HALF_VECTORS)))
        {
            built = PCDrawPerPixelElement(element, context->currentVertices, coordinates);
            // When no buffer comes back, built stays null and the next pass tries to build again.
            builtFirst = built ? built->firstVertex : 0;
        }
        else
        {
            PCDrawElementFaces(element, context->currentVertices, coordinates, false);
        }
        // From the second pass on, blending is 6 where the first pass used 1, else 4, and depth is
        // no longer written. A mode of 0x10000 becomes 0x60200, and 0 becomes 0x40200.
        if (pass == 0)
        {
            const std::uint32_t blend = BlendMode(g_RenderState.mode) == 1 ? 6 : 4;
            g_RenderState.mode = WithBlendMode(g_RenderState.mode, blend) | kModeNoDepthWrite;
            levelMode = WithBlendMode(levelMode, blend) | kModeNoDepthWrite;
            g_RenderState.dirty |= RS_DEPTH_WRITE | RS_BLEND;
        }
    }

    const bool receiver = PC_IsShadowReceiver();
    // The base pass takes no per-pixel lights, so lights and both kinds of vector are switched off
    // before it.
    g_RenderStateCache.SetPixelLights(0, false);
    g_RenderStateCache.SetPixelLightVectors(false);
    g_RenderStateCache.SetPixelHalfVectors(false);
    g_RenderStateCache.SetVertexLighting(false, true);
    // The light passes faded to black; the base pass carries the real fog colour, which is why it
    // comes back here and not at the end.
    g_RenderState.fogColour = savedFogColour;
    g_RenderState.fogAllowed = savedFogAllowed;
    g_RenderState.dirty |= RS_FOG;
    // The specular setup set the mode with texture -1. This puts the level's own texture back and
    // keeps the blend that levelMode has followed.
    if (modeSet)
    {
        g_RenderState.SetMode(levelMode, alphaReference, level->texture);
    }
    g_PCTextureManager.SetTexture(1, -1);
    g_PCTextureManager.SetTexture(2, -1);
    g_PCTextureManager.SetTexture(3, -1);
    // Both bits are needed; 0x2000 or 0x4000 alone does not count.
    const bool vertexColour = (optional->flags & kVertexColourFlags) == kVertexColourFlags;
    bool fogOff = false;
    if (!receiver || blendFirst)
    {
        g_PixelShaderTable.Select(vertexColour ? 21 : 20);
        g_RenderStateCache.dirty |= RSC_PIXEL_LIGHTS;
        // With no light passes there is nothing to add to, so the base pass is drawn with blend 0.
        if (passes == 0)
        {
            g_RenderState.mode = WithBlendMode(g_RenderState.mode, 0);
        }
        g_RenderState.dirty |= RS_BLEND;
        if (element->indexList)
        {
            element->indexList->Render(device);
        }
        else
        {
            PCDrawElementFaces(element, context->currentVertices, coordinates, false);
        }
        // The base pass has already applied the fog, so it is off while the receiver is drawn over
        // it, and fogOff has it restored afterwards.
        if (receiver)
        {
            g_RenderState.SetFog(false, 0);
            fogOff = true;
        }
        if (referenceCasts && g_PCShadowManager.IsActive())
        {
            g_PCShadowManager.casters.Add(reference, element->indexList, nullptr, 0);
        }
    }
    // The fifth argument is true exactly when the base pass above was skipped for this receiver.
    if (receiver)
    {
        g_PCShadowManager.DrawReceiverBlended(element, context->currentVertices, coordinates, passes > 0, !blendFirst,
                                              vertexColour);
    }
    if (fogOff)
    {
        g_RenderState.SetFog(fog, savedFogColour);
    }

    g_RenderState.EndSecondTexture();
    // The passes changed the key, the light types and the count, so the next element would
    // otherwise start with this one's lights. Setting each dirty bit keeps the render state from
    // being taken as already sent.
    g_RenderStateCache.key = savedKey;
    g_RenderStateCache.currentSet->typeBits = savedKey.word0 & VSK_LIGHT_TYPES;
    g_RenderStateCache.currentSet->count = savedLightCount;
    g_RenderStateCache.dirty |= RSC_SHADER;
    g_RenderState.dirty = 0xFFFFFFFFu;
    return 1;
}
