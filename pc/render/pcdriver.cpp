/*
 * Fills a display context's driver table with the PC renderer's functions and implements the slots
 * that need little more than a conversion. After DISP_InstallPCDriver the display layer reaches
 * the renderer through those pointers. The slots here turn engine colours, matrices and fog
 * records into device forms and leave them in g_RenderState and g_RenderStateCache, so a setting
 * must be made before the draw meant to use it.
 */
#include "pc/render/pcdriver.h"

#include "engine/base/mathtypes.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/texture.h"
#include "pc/render/pcdriverslots.h"
#include "pc/render/pcscenedepth.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "platform/draw_journal.h"

#include <cstring>

namespace
{
void SetFogFromRecord(const DISP_FogRecord* record)
{
    // Fog needs the record's bit 0, the pixel fog capability and settings switch 8 together. If
    // one is missing, it is turned off in both state objects, so that they agree.
    const bool on = (record->flags & 1) && PC_HasCapability(PC_CAPS_PIXEL_FOG) && PC_Settings().switches[8];
    if (!on)
    {
        g_RenderState.SetFog(false, 0);
        g_RenderStateCache.SetFog(false, 0.0f, 0.0f, 0.0f);
        return;
    }
    g_RenderState.SetFog(true, PCSwapRedBlue(record->colour));
    g_RenderStateCache.SetFog(true, record->start, record->end, record->density);
}

// Serves both object matrix slots, so the later call of either replaces the same world matrix.
void SetObjectMatrix(const MATH_Matrix* matrix)
{
    D3DMATRIX converted;
    PCConvertEngineMatrix(&converted.m[0][0], matrix);
    g_RenderStateCache.SetWorld(converted);
}

void* ReturnNullPointer(DISP_DisplayContext*)
{
    return nullptr;
}

void* ReattachWindow(HWND, DISP_DisplayContext*)
{
    return nullptr;
}

void Nothing() {}

void DestroyDriverData(void*) {}

std::int32_t InitTextureTables(DISP_DisplayContext*, std::int32_t, std::int32_t)
{
    return 0;
}

std::int32_t PreloadTexture(DISP_DisplayContext*, TEX_Texture*, TEX_ImageInfo*, std::int32_t)
{
    return 0;
}
} // namespace

std::int32_t DISP_InstallPCDriver(DISP_DisplayContext* context)
{
    DISP_DriverInterface& d = context->driver;
    d.p_CreateDriverData = ReturnNullPointer;
    d.v_DestroyDriverData = DestroyDriverData;
    d.l_AttachWindow = PCAttachWindow;
    d.l_DetachWindow = PCDetachWindow;
    d.p_ReattachWindow = ReattachWindow;
    d.v_Clear = PCClear;
    d.v_DrawRect = PCDrawRect;
    d.v_DrawQuad = PCDrawQuad;
    d.v_Flip = PCFlip;
    d.v_SetObjectMatrix = SetObjectMatrix;
    d.v_SetCamera = PCSetCamera;
    d.v_DrawElement = PCDrawElement;
    d.l_Request = Xbox_l_Request;
    d.v_SetRenderMode = PCSetRenderMode;
    d.v_DrawSprites = PCDrawSprites;
    d.l_InitTextureTables = InitTextureTables;
    d.l_LoadTexture = PCLoadTexture;
    d.l_PreloadTexture = PreloadTexture;
    d.l_LoadPalette = PCLoadPalette;
    d.v_SetTexturePalette = PCSetTexturePalette;
    d.v_Reserved = Nothing;
    d.v_UnloadTexture = PCUnloadTexture;
    d.v_UnloadPalette = PCUnloadPalette;
    d.v_SetRenderTarget = PCSetRenderTarget;
    d.v_SetObjectMatrix2 = SetObjectMatrix;
    d.v_DrawLineStrip = PCDrawLineStrip;
    return 1;
}

std::intptr_t Xbox_l_Request(std::uint32_t id, std::intptr_t parameter)
{
    // Noted before the switch, so the journal also holds ids that end in the warning.
    PLAT_DrawJournal_NoteRequest(id);
    switch (id)
    {
    case DISP_REQUEST_FOG:
        SetFogFromRecord(reinterpret_cast<const DISP_FogRecord*>(parameter));
        break;
    case DISP_REQUEST_PALETTE_REFRESH:
    {
        const auto index = static_cast<std::int32_t>(parameter);
        g_PCTextureManager.RefreshPalette(index, TEX_GetPalette(index));
        break;
    }
    case DISP_REQUEST_SCENE_DEPTH:
        // The one request whose answer goes back to the caller; the others fall through to 0.
        return PCAnswerSceneDepth(reinterpret_cast<DISP_DepthQuery*>(parameter));
    case 31:
    case 32:
    case 35:
        break;
    default:
        DISP_DebugPrintf("\nWARNING: Xbox_l_Request(): Unsupported request id (0x%08x)\n", id);
        break;
    }
    return 0;
}

void PCColourBytesToFloats(std::uint32_t colour, float out[4])
{
    for (int i = 0; i < 4; ++i)
    {
        // The shift binds before the mask: 0xFF804020 gives 32/255, 64/255, 128/255 and 1.0.
        out[i] = static_cast<float>(colour >> (8 * i) & 0xFFu) / 255.0f;
    }
}

void PCConvertEngineMatrix(float out[16], const MATH_Matrix* matrix)
{
    std::memcpy(out, matrix->m, sizeof(float) * 16);
    if (matrix->flags & MATH_MF_SCALE)
    {
        for (int row = 0; row < 3; ++row)
        {
            // Read before the row changes: a row (1, 0, 0, 2) becomes (2, 0, 0, 0). Without the
            // scale bit the fourth floats of rows 0-2 stay as copied.
            const float scale = out[row * 4 + 3];
            for (int column = 0; column < 3; ++column)
            {
                out[row * 4 + column] *= scale;
            }
            out[row * 4 + 3] = 0.0f;
        }
    }
    out[15] = 1.0f;
}

void PCSetRenderMode(std::int32_t texture, std::uint32_t flags, std::uint32_t colour)
{
    // Only the top byte of the colour is used, as alpha: 0x80FFFFFF passes 128. The texture comes
    // first in the slot but last in SetMode.
    g_RenderState.SetMode(flags, colour >> 24, texture);
}
