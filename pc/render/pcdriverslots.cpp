/*
 * Implements the device and frame slots around g_PCRender.device. Attaching creates the device and
 * hands it to the managers; detaching releases what they hold, destroys it and clears stored
 * pointers. Between the two, each flip ends one frame's scene, presents it and opens the next,
 * while camera and target changes set the projection, viewport and surface that later draws use.
 * Clear, flip and target changes return early when there is no device.
 */
#include "pc/render/pcdriverslots.h"

#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdrawlist.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcheatdistortion.h"
#include "pc/render/pcocclusion.h"
#include "pc/render/pcpostprocess.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcscenedepth.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pcshadowmanager.h"
#include "pc/render/pcshellhooks.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/pcwaterpass.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "pc/render/vertexshadermgr.h"

#include <cmath>

namespace
{
constexpr std::int32_t kTextureCount = 700;
constexpr std::int32_t kPaletteCount = 150;
} // namespace

std::int32_t PCAttachWindow(HWND window, DISP_DisplayContext* context)
{
    // Set before the device is created, and it stays set when creation fails.
    DISP_CurrentContext = context;
    const HRESULT result = g_PCRender.Create(window, context);
    if (result < 0)
    {
        // Without a device nothing could be drawn: the shell stops at its window step.
        DISP_SetErrorCode(PC_ERROR_BUFFER_CREATION);
        return result;
    }
    IDirect3DDevice9* device = g_PCRender.device;
    g_PCPostProcessManager.Create(device, context);
    g_RenderState.Init(device);
    g_VertexShaderMgr.SetDevice(device);
    g_PCTextureManager.Init(device, kTextureCount, kPaletteCount);
    g_PixelShaderTable.Create(device);
    g_RenderStateCache.SetDevice(device);
    g_PCBufferRegistry.SetDevice(device);
    g_PCWaterPass.SetDevice(device);
    g_PCHeatDistortion.Init(device);
    g_PCOcclusionManager.SetDevice(device);
    g_PCAlphaMaskList.device = device;
    g_PCShadowManager.Init(device);
    // Ends on the main target and its viewport, the same pair of calls that PCSetRenderTarget
    // makes for index -1.
    g_PCRender.RestoreMainTarget();
    g_PCRender.SetViewport(nullptr, true);
    return result;
}

std::int32_t PCDetachWindow(DISP_DisplayContext*)
{
    // The managers release their device objects while the device still exists; Destroy comes after
    // them.
    g_PCPostProcessManager.Shutdown();
    g_RenderState.ReleaseDeclarations();
    g_PCHeatDistortion.Release();
    g_PCBufferRegistry.Shutdown();
    g_PCTextureManager.Shutdown();
    g_PixelShaderTable.DeleteAll();
    g_VertexShaderMgr.Release();
    g_PCOcclusionManager.ReleaseAll();
    if (PC_GetShellHooks().releaseVideoObjects)
    {
        PC_GetShellHooks().releaseVideoObjects();
    }
    g_PCRender.Destroy();
    // These objects outlive the device, so the pointer kept since PCAttachWindow is replaced by
    // null.
    g_RenderState.Init(nullptr);
    g_RenderStateCache.SetDevice(nullptr);
    g_PixelShaderTable.Create(nullptr);
    g_PCAlphaMaskList.device = nullptr;
    g_PCShadowManager.DiscardCasters();
    g_PCShadowManager.Init(nullptr);
    return 0;
}

void PCBeginFrame()
{
    g_PCRender.UseOffscreenTarget();
}

void PCClear(std::uint32_t flags, std::uint32_t colour)
{
    IDirect3DDevice9* device = g_PCRender.device;
    if (!device)
    {
        return;
    }
    DWORD clear = 0;
    // Bit 0 clears colour, bit 1 depth and stencil together. Direct3D rejects a stencil clear on a
    // depth format without stencil, so the bound depth surface must have one.
    if (flags & 1)
    {
        clear |= D3DCLEAR_TARGET;
    }
    if (flags & 2)
    {
        clear |= D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
        // A copy of the scene depth taken earlier no longer matches the surface once it is
        // cleared.
        PCDropSceneDepth();
    }
    device->Clear(0, nullptr, clear, PCSwapRedBlue(colour), 1.0f, 0);
}

void PCFlip()
{
    // A new frame reads its own copy even when nothing clears the depth surface.
    PCDropSceneDepth();
    IDirect3DDevice9* device = g_PCRender.device;
    if (!device)
    {
        return;
    }
    g_RenderState.Invalidate();
    // Direct3D 9 refuses Present between BeginScene and EndScene, so the scene is closed first.
    // The finished image is copied to the back buffer before Present shows it, and a new scene is
    // opened at once for the next frame's draws.
    g_PCRender.EndScene();
    g_PCRender.CopyToBackBuffer();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    g_PCRender.BeginScene();
    g_PCRender.CheckLostDevice();
    g_RenderStateCache.ForgetSkinnedElement();
    g_PCBufferRegistry.BeginFrame();
}

void PCSetCamera(DISP_Camera* camera)
{
    const PCRenderSettings& settings = PC_Settings();
    const DISP_ProjectionBlock& format = DISP_CurrentContext->projection;
    const float W = static_cast<float>(settings.screenWidth);
    const float H = static_cast<float>(settings.screenHeight);
    const int w = settings.screenWidth;
    const int h = settings.screenHeight;
    // Height over width: indices 1 to 7 take the screen's own ratio, 0.5625 at 1280 x 720, and
    // other indices the custom one.
    const float aspect = (format.aspectIndex >= 1 && format.aspectIndex <= 7) ? H / W : format.customAspect;
    const float k = format.pixelAspect * camera->aspectMultiplier * aspect;
    const bool crop = format.fitFlags & 1;
    const bool extend = format.fitFlags & 2;
    const bool byHeight = format.fitFlags & 4;
    int vw;
    int vh;
    // Fits a view of height/width ratio k to the screen, starting from the full height or the full
    // width. At 1280 x 720 with k = 0.75, fitting by height gives 960 x 720; the extend bit widens
    // that to 1280 and limits the height of 960 to 720. Fitting by width gives a height of 960,
    // which the crop bit turns into 960 x 720; without it the height is just cut to 720.
    if (byHeight)
    {
        vh = h;
        vw = static_cast<int>(H / k);
        if ((crop && vw > w) || (extend && vw < w))
        {
            vw = w;
            vh = std::min(static_cast<int>(W * k), h);
        }
    }
    else
    {
        vw = w;
        vh = static_cast<int>(W * k);
        if ((crop && vh > h) || (extend && vh < h))
        {
            vw = static_cast<int>(H / k);
            vh = h;
        }
        else
        {
            vh = std::min(vh, h);
        }
    }
    // A width fraction of 0 counts as a view not set yet: the whole fitted area is written back
    // into the camera, replacing its other three view values too.
    if (camera->viewWidthFraction == 0.0f)
    {
        camera->viewLeft = 0.0f;
        camera->viewTop = 0.0f;
        camera->viewWidthFraction = 1.0f;
        camera->viewHeightFraction = 1.0f;
    }
    // The view's fractions apply to the fitted area, which is centred on the screen. With 960 of
    // 1280 pixels and viewLeft 0.5, x is 480 + 160 = 640. The origin is stored in the camera as
    // well.
    const int x = static_cast<int>(static_cast<float>(vw) * camera->viewLeft + static_cast<float>((w - vw) / 2));
    const int y = static_cast<int>(static_cast<float>(vh) * camera->viewTop + static_cast<float>((h - vh) / 2));
    const int width = static_cast<int>(static_cast<float>(vw) * camera->viewWidthFraction);
    const int height = static_cast<int>(static_cast<float>(vh) * camera->viewHeightFraction);
    camera->originX = x;
    camera->originY = y;

    D3DMATRIX projection{};
    // The cotangent of half the angle, in radians: a field of view of 90 degrees gives 1. The
    // angle covers the height when fitting by height and the width otherwise, and the other axis
    // is scaled by the aspect. The y scale is negative, so positive view y points down the screen.
    const float s = 1.0f / std::tan(camera->fieldOfView / 2.0f);
    if (byHeight)
    {
        projection.m[0][0] = s * aspect;
        projection.m[1][1] = -s;
    }
    else
    {
        projection.m[0][0] = s;
        projection.m[1][1] = -(s / aspect);
    }
    const float n = camera->nearDistance;
    const float f = camera->farDistance;
    projection.m[2][2] = (n + f) / (f - n);
    // Puts view z into w, so that the divide by w gives the perspective. The near and far
    // distances must differ, or the depth scale above divides by zero.
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -0.05f;
    projection.m[3][3] = 0.0f;
    g_RenderStateCache.SetProjection(projection);
    const D3DVIEWPORT9 viewport{static_cast<DWORD>(x),
                                static_cast<DWORD>(y),
                                static_cast<DWORD>(width),
                                static_cast<DWORD>(height),
                                0.0f,
                                1.0f};
    g_PCRender.SetViewport(&viewport, true);
}

void PCSetRenderTarget(std::int32_t index, std::int32_t clear)
{
    IDirect3DDevice9* device = g_PCRender.device;
    if (!device)
    {
        return;
    }
    if (index == -1)
    {
        g_PCRender.RestoreMainTarget();
        g_PCRender.SetViewport(nullptr, true);
        return;
    }
    g_PCTextureManager.SetRenderTarget(index);
    if (clear)
    {
        // Clears colour only, to transparent black; depth and stencil keep their values.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    }
}
