/*
 * Draws the queued water surfaces in two passes. Render first runs the modifiers of every queued
 * object, then builds a copy of the scene in the post-process target A, with alpha 1 where water
 * covers it and 0 elsewhere. It then returns to the main target and draws the surfaces again with
 * pixel program 10, which reads that copy through three projected stages. The queue is filled by
 * Add and is not emptied by Render, so Clear has to be called before the next set of surfaces is
 * queued.
 */
#include "pc/render/pcwaterpass.h"

#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/modifiers/watermdf.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcelementdraw.h"
#include "pc/render/pcpostprocess.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"

PCWaterPass g_PCWaterPass;

namespace
{
struct WaterVertex
{
    float x, y, z;
    float nx, ny, nz;
    std::uint32_t colour;
    float u, v;
};
// DrawQuad writes these records straight into the shared vertex buffer, so that buffer's stride
// has to be the same 36 bytes: nine four-byte fields.
static_assert(sizeof(WaterVertex) == 36);

void SetWorld(const MATH_Matrix& matrix)
{
    D3DMATRIX converted;
    PCConvertEngineMatrix(&converted.m[0][0], &matrix);
    g_RenderStateCache.SetWorld(converted);
}

constexpr int kWaterSwitch = 7;

// Gives null as soon as one link from object to visual is missing; the two helpers below turn that
// into texture -1 and the colour white.
DISP_GraphicObject* SurfaceMaterial(const OBJ_GameObject* object)
{
    if (object && (object->identityFlags & OBJ_ID_VISUAL) && object->base && object->base->visual)
    {
        return object->base->visual->material;
    }
    return nullptr;
}

// The texture of the first level of the material (of its first sub-material for a list).
std::int32_t FirstLevelTexture(DISP_GraphicObject* material)
{
    MAT_Level* level = nullptr;
    if (material)
    {
        DISP_VisualGetElement(material, &level, 0, 0);
    }
    return level ? level->texture : -1;
}

// The material's colour bytes, red first, each / 255; white when there is no material to give one.
void MaterialColour(DISP_GraphicObject* material, float out[4])
{
    std::uint32_t* colour = nullptr;
    if (material)
    {
        DISP_MaterialGetColour(material, &colour, 0);
    }
    PCColourBytesToFloats(colour ? *colour : 0xFFFFFFFFu, out);
}

void CommonStates(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
}
} // namespace

// Empties the queue as well, so surfaces queued under the previous device are not drawn with the
// new one.
void PCWaterPass::SetDevice(IDirect3DDevice9* newDevice)
{
    device = newDevice;
    count = 0;
}

int PCWaterPass::IsWater(const OBJ_GameObject* object) const
{
    for (int i = 0; i < count; ++i)
    {
        if (objects[i] == object)
        {
            return 1;
        }
    }
    return 0;
}

void PCWaterPass::Add(OBJ_GameObject* object, const MATH_Matrix* matrix)
{
    // Once PC_WATER_SURFACES entries are queued, further surfaces are dropped without a report,
    // and IsWater answers 0 for them.
    if (count >= PC_WATER_SURFACES || !matrix)
    {
        return;
    }
    objects[count] = object;
    // The caller may have built the matrix directly in the next free slot, in which case there is
    // nothing to copy.
    if (matrix != &matrices[count])
    {
        matrices[count] = *matrix;
    }
    ++count;
}

void PCWaterPass::DrawQuad(const PCWaterQuad& quad)
{
    PCDynVertexBuffer* buffer = g_PCRender.sharedVertices;
    if (!buffer || !g_PCRender.device || !DISP_CurrentContext)
    {
        return;
    }
    auto* vertices = reinterpret_cast<WaterVertex*>(buffer->LockVertices(4));
    // Strip order: both y values at the first x, then both at the second, giving triangles 0-1-2
    // and 1-2-3. The z values follow the same order.
    const float corners[4][3] = {{quad.x[0], quad.y[0], quad.z[0]},
                                 {quad.x[0], quad.y[1], quad.z[1]},
                                 {quad.x[1], quad.y[0], quad.z[2]},
                                 {quad.x[1], quad.y[1], quad.z[3]}};
    for (int i = 0; i < 4; ++i)
    {
        vertices[i] = {corners[i][0], corners[i][1], corners[i][2], 0.0f, 0.0f, 1.0f, 0, 0.0f, 0.0f};
    }
    // Read after LockVertices, which decides where the four vertices lie and may have gone back to
    // the start of the buffer.
    const UINT first = buffer->firstVertex;
    g_RenderState.SetStreams(9, buffer, nullptr, true);
    g_PCRender.DrawPrimitive(D3DPT_TRIANGLESTRIP, first, 2, DISP_CurrentContext->currentRenderFlags);
}

void PCWaterPass::Render()
{
    PCPostProcessManager& post = g_PCPostProcessManager;
    if (count == 0 || !device || !DISP_CurrentContext || !post.targetA.surface)
    {
        return;
    }
    DISP_DisplayContext* context = DISP_CurrentContext;
    // Each object's modifiers run with its own queued matrix as the camera's current matrix,
    // before either pass draws anything.
    for (int i = 0; i < count; ++i)
    {
        context->camera.currentMatrix = &matrices[i];
        MDF_ApplyAll(objects[i]);
    }
    g_RenderState.enabled = 0;

    // The mask: the water surfaces in white alpha, then the scene copied under it in colour.
    texture = g_PCRender.offscreenTexture;
    device->SetRenderTarget(0, post.targetA.surface);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // 0x8 writes alpha only. The clear left alpha at 0, and program 11 outputs the constant white,
    // so alpha becomes 1 exactly where a surface is drawn.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0x8);
    CommonStates(device);
    g_PixelShaderTable.Select(11);
    g_PixelShaderTable.SetConstantColour(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < count; ++i)
    {
        SetWorld(matrices[i]);
        MDF_Water_Draw(objects[i]);
        // The same object goes through MDF_Water_Draw again in the second pass, so the mark left
        // by the mask draw is cleared here.
        if (MDF_WaterData* water = MDF_Water_FindByObject(objects[i]))
        {
            water->drawnThisFrame = 0;
        }
    }
    g_PixelShaderTable.Select(0);
    device->SetTexture(0, g_PCRender.offscreenTexture);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // 0x7 writes red, green and blue only, which keeps the mask in alpha while the scene colour is
    // copied in.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0x7);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // Must follow Select(0), whose stage 0 is texture times diffuse times two: with the white
    // quad, 0.4 would come out as 0.8. Taking the texture alone copies the scene unchanged.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    post.DrawQuad(0.0f, 0.0f, static_cast<float>(post.width), static_cast<float>(post.height), 0xFFFFFFFFu,
                  PC_UNIT_RECT);
    g_PCRender.RestoreMainTarget();
    g_RenderState.Invalidate();
    // The copy may be read only now that it is no longer the render target.
    texture = post.targetA.texture;

    // The surfaces over the scene, reading it through the projected stages 1-3.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0x7);
    CommonStates(device);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    for (DWORD stage = 1; stage < 4; ++stage)
    {
        // Projected coordinates are divided by their last component, which turns the surface's
        // position into a place in the scene copy.
        device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED);
        device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        // Point sampling reads single texels, so the mask alpha is not averaged across the edge of
        // the water.
        device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        device->SetTexture(stage, texture);
    }
    g_RenderStateCache.SetWater(true);
    // Program 10 uses the mask to turn away samples that miss the water: with alpha 0 in the stage
    // 2 sample it takes stage 3, and with alpha 0 there too it ends at the stage 1 sample.
    g_PixelShaderTable.Select(10);
    for (int i = 0; i < count; ++i)
    {
        SetWorld(matrices[i]);
        if (MDF_WaterData* water = MDF_Water_FindByObject(objects[i]))
        {
            DISP_GraphicObject* material = SurfaceMaterial(objects[i]);
            g_PCTextureManager.SetTexture(0, FirstLevelTexture(material));
            float colour[4];
            MaterialColour(material, colour);
            g_RenderStateCache.SetWaterMatrices(colour, &water->waterMatrix.m[0][0]);
        }
        MDF_Water_Draw(objects[i]);
    }
    g_RenderState.enabled = 1;
    g_RenderStateCache.SetWater(false);
    // Left projected, these stages would divide the texture coordinates of later draws.
    for (DWORD stage = 1; stage < 4; ++stage)
    {
        device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }
    g_RenderState.Invalidate();
    g_RenderStateCache.Reset();
    g_PixelShaderTable.Select(0);
}

int DISP_IsWaterPathOn()
{
    return PC_Settings().switches[kWaterSwitch] && PC_HasCapability(PC_CAPS_PIXEL_SHADERS_11) ? 1 : 0;
}

// Without a current context or geometry the strips are still drawn, but with null texture
// coordinates.
void DISP_DrawWaterStrips(DISP_Element* element, const MATH_Vector* points)
{
    const DISP_DisplayContext* context = DISP_CurrentContext;
    const DISP_Geometry* geometry = context ? DISP_GeometryOf(context->currentGraphicObject) : nullptr;
    if (element && element->strips && (element->strips->word & 1))
    {
        PCDrawElementFaces(element, points, geometry ? geometry->coordinates : nullptr, false);
    }
}
