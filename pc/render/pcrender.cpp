/*
 * Owns the Direct3D 9 device and its main surfaces through creation, reset, mode changes and
 * destruction, and offers screen fills, a gamma ramp and screenshots. Create opens the device,
 * derives capability bits from its caps, builds the off-screen scene target and leaves a scene
 * open. CheckLostDevice and ApplyDisplayMode both go through ResetDevice, which first makes the
 * other render managers give up their device resources and afterwards hands them the device again.
 * Since a reset can end in Destroy, callers must test the device pointer again afterwards. The
 * field currentMainTarget records whether drawing goes to the off-screen surface or the back
 * buffer, and RestoreMainTarget binds it again.
 */
#include "pc/render/pcrender.h"

#include "engine/display/displayhooks.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcd3derror.h"
#include "pc/render/pcheatdistortion.h"
#include "pc/render/pcocclusion.h"
#include "pc/render/pcpostprocess.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pcshadowmanager.h"
#include "pc/render/pcshellhooks.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/pcwaterpass.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "pc/render/vertexshadermgr.h"
#include "platform/d3dx.h"
#include "platform/files.h"
#include "platform/handle.h"
#include "platform/keyboard.h"
#include "platform/staticorder.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

PCRender g_PCRender PLAT_STATIC_STEP(PLAT_kStepRenderer);
// AnalyseCaps rewrites both words after each device creation or successful reset.
std::uint32_t PCRenderCaps[2] = {};

namespace
{
PLAT_STATIC_MARK(g_PCRenderMark, PLAT_kStepRenderer);

constexpr DWORD kVendorNvidia = 0x10DE;
constexpr DWORD kVendorAti = 0x1002;
constexpr DWORD kVendorMatrox = 0x102B;
constexpr DWORD kWindowedStyle = 0x10C00000;
constexpr DWORD kFullScreenStyle = 0x90000000;

// Used for full-screen modes; windowed modes take the default interval instead.
UINT FullScreenInterval()
{
    return PC_Settings().switches[PC_SWITCH_PRESENT_IMMEDIATELY] ? D3DPRESENT_INTERVAL_IMMEDIATE
                                                                 : D3DPRESENT_INTERVAL_ONE;
}

void ScreenSizeChanged(UINT width, UINT height)
{
    if (PC_GetShellHooks().screenSizeChanged)
    {
        PC_GetShellHooks().screenSizeChanged(static_cast<int>(width), static_cast<int>(height));
    }
}

// Occlusion queries that these devices report but do not answer reliably.
bool OcclusionBlocked(DWORD vendor, DWORD id)
{
    // Both ends of each range are included: device 0x202 is blocked for the first vendor, 0x203 is
    // not.
    if (vendor == kVendorNvidia)
    {
        return id >= 0x200 && id <= 0x202;
    }
    if (vendor == kVendorAti)
    {
        return (id >= 0x5941 && id <= 0x5964) || (id >= 0x5148 && id <= 0x516D) || (id >= 0x4242 && id <= 0x496F);
    }
    return false;
}

template <class T> void ReleaseAndNull(T*& object)
{
    if (object)
    {
        object->Release();
        object = nullptr;
    }
}

const char* YesNo(bool value)
{
    return value ? "Yes" : "No";
}
} // namespace

// Sets the presentation values that hold for every mode. Size, window, windowed flag and interval
// are filled in by Create and later by ApplyDisplayMode.
PCRender::PCRender()
{
    presentation.BackBufferCount = 1;
    presentation.SwapEffect = D3DSWAPEFFECT_DISCARD;
    // The device makes its own depth surface, which Create and ResetDevice then fetch with
    // GetDepthStencilSurface.
    presentation.EnableAutoDepthStencil = TRUE;
    presentation.Flags = 0;
    presentation.BackBufferFormat = D3DFMT_A8R8G8B8;
    presentation.AutoDepthStencilFormat = D3DFMT_D24S8;
}

// Returns 0 with a scene already open, or E_FAIL. On failure after the Direct3D object exists,
// Destroy has released whatever was made.
HRESULT PCRender::Create(HWND newWindow, DISP_DisplayContext*)
{
    const PCRenderSettings& settings = PC_Settings();
    presentation.BackBufferWidth = static_cast<UINT>(settings.screenWidth);
    presentation.BackBufferHeight = static_cast<UINT>(settings.screenHeight);
    fullScreen = settings.fullScreen != 0 ? 1 : 0;
    presentation.hDeviceWindow = newWindow;
    presentation.Windowed = fullScreen ? FALSE : TRUE;
    presentation.FullScreen_RefreshRateInHz = 0;
    presentation.PresentationInterval = fullScreen ? FullScreenInterval() : D3DPRESENT_INTERVAL_DEFAULT;

    d3d = Direct3DCreate9(31);
    if (!d3d)
    {
        return E_FAIL;
    }
    focusWindow = newWindow;

    DWORD behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED | D3DCREATE_FPU_PRESERVE;
    vertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if (settings.capabilities & PC_CAPS_VERTEX_SHADERS_11)
    {
        behaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED | D3DCREATE_FPU_PRESERVE;
        if (settings.capabilities & PC_CAPS_PURE_DEVICE)
        {
            // Direct3D allows a pure device only together with hardware vertex processing, so the
            // flag is added inside this branch.
            behaviour |= D3DCREATE_PUREDEVICE;
        }
        vertexProcessing = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    }

    // This is the code reported when there is no adapter at all and the loop never runs.
    HRESULT result = D3DERR_NOTAVAILABLE;
    const UINT adapters = d3d->GetAdapterCount();
    for (UINT adapter = 0; adapter < adapters; ++adapter)
    {
        // Adapters are tried in order and the first that yields a device is kept.
        result = d3d->CreateDevice(adapter, D3DDEVTYPE_HAL, focusWindow, behaviour, &presentation, &device);
        if (result == D3D_OK)
        {
            break;
        }
        device = nullptr;
    }
    if (!device)
    {
        PCReportD3DError("PCRender::Create", "IDirect3D9::CreateDevice", result);
        Destroy();
        return E_FAIL;
    }

    window = newWindow;
    // AnalyseCaps and the log both read this copy of the caps, so it has to be filled before
    // either runs.
    device->GetDeviceCaps(&caps);
    LogDeviceInfo();
    if (!AnalyseCaps())
    {
        Destroy();
        return E_FAIL;
    }
    // The two getters add references, which Destroy and ResetDevice have to give back.
    device->GetDepthStencilSurface(&depthSurface);
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    currentMainTarget = backBuffer;
    CreateMainTarget();

    // The registry creates the buffer at once: it must know the device first.
    g_PCBufferRegistry.SetDevice(device);
    sharedVertices = g_PCBufferRegistry.GetDynVertexBuffer(PC_SHARED_VERTICES, PC_SHARED_STRIDE, PC_SHARED_FVF);
    // A vertex here takes 20 bytes: four position floats and a colour. The next buffer adds a pair
    // of texture coordinates, which makes 28.
    fillVertices = g_PCBufferRegistry.GetDynVertexBuffer(4, 20, D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    screenVertices = g_PCBufferRegistry.GetDynVertexBuffer(4, 28, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ScreenSizeChanged(presentation.BackBufferWidth, presentation.BackBufferHeight);
    SetGammaRamp(1.0f, 1.0f, 1.0f);
    BeginScene();
    SetDefaultStates();
    return 0;
}

// Turns the raw device caps into capability bits. It starts from an empty word, so nothing from an
// earlier device lingers, and returns false only when no adapter can be identified. Most bits go
// to PCRenderCaps; the settings receive the destination alpha bit, the occlusion bit and the
// shadow technique.
bool PCRender::AnalyseCaps()
{
    PCRenderSettings& settings = PC_Settings();
    std::uint32_t word0 = 0;
    if (caps.PixelShaderVersion >= D3DPS_VERSION(1, 1))
    {
        word0 |= 0x1;
    }
    if (caps.PixelShaderVersion >= D3DPS_VERSION(2, 0))
    {
        word0 |= 0x2;
    }
    if (caps.VertexShaderVersion >= D3DVS_VERSION(1, 1))
    {
        word0 |= 0x4;
    }
    if (caps.MaxVertexShaderConst >= 96)
    {
        // Packs how many groups of three constants fit after 47 others into bits 6 to 11. With 96
        // constants that is 49 / 3 = 16; with 256 it would be 69, which is cut to 63 so that it
        // cannot spill into bit 12, used for palette textures below.
        word0 |= 0x20 | std::min<std::uint32_t>((caps.MaxVertexShaderConst - 47) / 3, 63) << 6;
    }
    if (caps.MaxSimultaneousTextures >= 4)
    {
        word0 |= 0x2000;
    }
    if (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL)
    {
        word0 |= 0x4000;
    }
    if (caps.TextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE)
    {
        word0 |= 0x8000;
    }
    if (caps.DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES)
    {
        word0 |= 0x10000;
    }
    if (caps.MaxStreams > 1)
    {
        word0 |= 0x20000;
    }
    if (caps.RasterCaps & D3DPRASTERCAPS_FOGTABLE)
    {
        word0 |= 0x40000;
    }
    PCRenderCaps[1] = (caps.PrimitiveMiscCaps & D3DPMISCCAPS_PERSTAGECONSTANT) ? PC_CAPS1_PER_STAGE_CONSTANT : 0;

    // Blending by the target's alpha needs both factors, so one without the other counts as
    // unsupported.
    const bool destAlpha =
        (caps.SrcBlendCaps & D3DPBLENDCAPS_DESTALPHA) && (caps.DestBlendCaps & D3DPBLENDCAPS_INVDESTALPHA);
    settings.capabilities2 = destAlpha ? (settings.capabilities2 | PC_CAPS2_DEST_ALPHA_BLEND)
                                       : (settings.capabilities2 & ~PC_CAPS2_DEST_ALPHA_BLEND);
    if (d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_P8) == D3D_OK)
    {
        word0 |= 0x1000;
    }

    D3DADAPTER_IDENTIFIER9 identifier{};
    bool found = false;
    // Looks for the first adapter from one of the three listed vendors. If there is none, or a
    // query fails on the way, adapter 0 is asked instead.
    for (UINT adapter = 0; adapter < d3d->GetAdapterCount(); ++adapter)
    {
        if (d3d->GetAdapterIdentifier(adapter, 0, &identifier) != D3D_OK)
        {
            break;
        }
        if (identifier.VendorId == kVendorNvidia || identifier.VendorId == kVendorAti ||
            identifier.VendorId == kVendorMatrox)
        {
            found = true;
            break;
        }
    }
    if (!found && d3d->GetAdapterIdentifier(0, 0, &identifier) != D3D_OK)
    {
        return false;
    }

    // With a null result pointer CreateQuery only tells whether the query type is supported and
    // creates nothing.
    if (device->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr) == D3D_OK)
    {
        word0 |= PC_CAPS_OCCLUSION_QUERIES;
    }
    if (OcclusionBlocked(identifier.VendorId, identifier.DeviceId))
    {
        // The block list comes after the query test, so it overrules what the device reports.
        word0 &= ~PC_CAPS_OCCLUSION_QUERIES;
    }

    // The checks run from the vendor-specific case to the general one and the first match wins. A
    // device without pixel shaders 1.1 leaves -1, and the technique in the settings stays as it
    // was.
    int technique = -1;
    if (identifier.VendorId == kVendorNvidia && (word0 & 0x1) &&
        d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                               D3DFMT_D16) == D3D_OK &&
        d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_D16) == D3D_OK)
    {
        technique = 0;
    }
    else if ((word0 & 0x2) && d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                                     D3DRTYPE_SURFACE, D3DFMT_R16F) == D3D_OK)
    {
        technique = 1;
    }
    else if (word0 & 0x1)
    {
        technique = 2;
    }
    if (technique >= 0)
    {
        // The technique fills a two-bit field, which is cleared first; otherwise changing from 1
        // to 2 would leave 3.
        settings.features = (settings.features & ~(3u << PC_FEATURE_SHADOW_TECHNIQUE_SHIFT)) |
                            static_cast<std::uint32_t>(technique) << PC_FEATURE_SHADOW_TECHNIQUE_SHIFT;
    }
    PCRenderCaps[0] = word0;
    // Replaces just the occlusion bit; the other capability bits in the settings keep their
    // values.
    settings.capabilities = (settings.capabilities & ~PC_CAPS_OCCLUSION_QUERIES) | (word0 & PC_CAPS_OCCLUSION_QUERIES);
    return true;
}

// Reads the stored caps and presentation values, so both must be current when it runs. The adapter
// name and the format list are those of adapter 0.
void PCRender::LogDeviceInfo()
{
    D3DADAPTER_IDENTIFIER9 identifier{};
    d3d->GetAdapterIdentifier(0, 0, &identifier);
    const char* dashes = "  --------------------------------------------------\n";
    DISP_LogPrintf("Device successfully created\n");
    DISP_LogPrintf("\n");
    DISP_LogPrintf("  Device information\n");
    DISP_LogPrintf("%s", dashes);
    DISP_LogPrintf("  Device   : %s\n", identifier.Description);
    // The driver version is four 16-bit numbers in two words: a high word of 0x0006000E prints as
    // 6.14.
    const auto high = static_cast<DWORD>(identifier.DriverVersion.u.HighPart);
    const DWORD low = identifier.DriverVersion.u.LowPart;
    DISP_LogPrintf("  Driver   : %s version %u.%02u.%04u.%04u\n", identifier.Driver, high >> 16, high & 0xFFFF,
                   low >> 16, low & 0xFFFF);
    DISP_LogPrintf("  Vendor ID: 0x%x\n", identifier.VendorId);
    DISP_LogPrintf("  Device ID: 0x%x\n", identifier.DeviceId);
    DISP_LogPrintf("\n");
    DISP_LogPrintf("  Device capabilities\n");
    DISP_LogPrintf("%s", dashes);
    DISP_LogPrintf("  Current mode           : %ux%u [%s] (%s)\n", presentation.BackBufferWidth,
                   presentation.BackBufferHeight, PCFormatName(presentation.BackBufferFormat),
                   presentation.Windowed ? "windowed" : "fullscreen");
    DISP_LogPrintf("  Max texture size       : %ux%u\n", caps.MaxTextureWidth, caps.MaxTextureHeight);
    DISP_LogPrintf("  MaxSimultaneousTextures: %u\n", caps.MaxSimultaneousTextures);
    DISP_LogPrintf("  MaxTextureBlendStages  : %u\n", caps.MaxTextureBlendStages);
    DISP_LogPrintf("  MaxPrimitiveCount      : %u\n", caps.MaxPrimitiveCount);
    DISP_LogPrintf("  MaxVertexIndex         : %u\n", caps.MaxVertexIndex);
    DISP_LogPrintf("  MaxStreams             : %u\n", caps.MaxStreams);
    DISP_LogPrintf("  MaxStreamStride        : %u\n", caps.MaxStreamStride);
    // The major version is in bits 8 to 15 and the minor in bits 0 to 7, so 0xFFFE0300 prints as
    // 3.0.
    DISP_LogPrintf("  VertexShaderVersion    : %u.%u\n", (caps.VertexShaderVersion >> 8) & 0xFF,
                   caps.VertexShaderVersion & 0xFF);
    DISP_LogPrintf("  MaxVertexShaderConst   : %u\n", caps.MaxVertexShaderConst);
    DISP_LogPrintf("  PixelShaderVersion     : %u.%u\n", (caps.PixelShaderVersion >> 8) & 0xFF,
                   caps.PixelShaderVersion & 0xFF);
    DISP_LogPrintf("\n");
    DISP_LogPrintf("  Texture formats\n");
    DISP_LogPrintf("%s", dashes);
    static const D3DFORMAT kFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5,
                                         D3DFMT_X1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_P8,     D3DFMT_DXT1,
                                         D3DFMT_DXT3,     D3DFMT_DXT5};
    for (D3DFORMAT format : kFormats)
    {
        const bool supported =
            d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, format) == D3D_OK;
        DISP_LogPrintf("  %-15s: %s\n", PCFormatName(format), YesNo(supported));
    }
    DISP_LogPrintf("\n");
}

// Brings the device to the baseline the rest of the renderer starts from. A new or reset device
// has Direct3D's own defaults, so this runs at the end of both Create and ResetDevice.
void PCRender::SetDefaultStates()
{
    if (!device)
    {
        return;
    }
    // SetRenderState takes integers, so float states must be passed as their bit pattern: 1.0 goes
    // in as 0x3F800000. A plain cast would send 1, which reads back as almost zero.
    auto floatWord = [](float value)
    {
        DWORD word;
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, 0);
    device->SetRenderState(D3DRS_DEPTHBIAS, 0);
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGSTART, floatWord(0.0f));
    device->SetRenderState(D3DRS_FOGEND, floatWord(1.0f));
    // When fog is forced into the vertex shader, the per-pixel table must be off.
    device->SetRenderState(D3DRS_FOGTABLEMODE, PC_HasCapability(PC_CAPS_FORCE_VS_FOG) ? D3DFOG_NONE : D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    const float constants20[4] = {0.0f, 1.0f, 0.5f, 2.0f};
    device->SetVertexShaderConstantF(20, constants20, 1);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // An identity matrix in registers 12 to 15.
    device->SetVertexShaderConstantF(12, identity, 4);
    // Binding a render target resets the viewport to the whole target, so the target comes first
    // and the viewport after it.
    RestoreMainTarget();
    const D3DVIEWPORT9 full{0, 0, presentation.BackBufferWidth, presentation.BackBufferHeight, 0.0f, 1.0f};
    SetViewport(&full, true);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSIZE_MIN, floatWord(0.0f));
    // The largest point size is capped at 100 pixels: a device limit of 64 stays 64, while 8192
    // becomes 100.
    const auto largest = static_cast<float>(std::min(static_cast<int>(caps.MaxPointSize), 100));
    device->SetRenderState(D3DRS_POINTSIZE_MAX, floatWord(largest));
}

// Needs backBuffer to be fetched already. It ends with the back buffer as the main target;
// UseOffscreenTarget switches to the new surface.
void PCRender::CreateMainTarget()
{
    device->CreateTexture(presentation.BackBufferWidth, presentation.BackBufferHeight, 1, D3DUSAGE_RENDERTARGET,
                          presentation.BackBufferFormat, D3DPOOL_DEFAULT, &offscreenTexture, nullptr);
    if (offscreenTexture)
    {
        offscreenTexture->GetSurfaceLevel(0, &offscreenSurface);
    }
    device->SetRenderTarget(0, offscreenSurface);
    currentMainTarget = offscreenSurface;
    // Clears the fresh texture, whose contents are undefined, and copies it on, so that both
    // surfaces start out black.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0);
    device->SetRenderTarget(0, backBuffer);
    currentMainTarget = backBuffer;
    device->StretchRect(offscreenSurface, nullptr, backBuffer, nullptr, D3DTEXF_NONE);
}

// Everything in the default pool has to be released before Reset, or Reset fails. After a failure
// the device remains but the main surfaces stay null, which the methods using them check; a later
// attempt can repeat the releases because the pointers are nulled. After a success no scene is
// open, so callers must call BeginScene.
void PCRender::ResetDevice()
{
    if (!device)
    {
        return;
    }
    ReleaseAndNull(offscreenSurface);
    ReleaseAndNull(offscreenTexture);
    ReleaseAndNull(backBuffer);
    ReleaseAndNull(depthSurface);
    currentMainTarget = nullptr;

    g_PCBufferRegistry.ReleaseForReset();
    g_PCPostProcessManager.ReleaseBeforeReset();
    g_RenderState.ReleaseDeclarations();
    g_VertexShaderMgr.Release();
    g_PixelShaderTable.DeleteAll();
    g_PCHeatDistortion.Release();
    g_PCOcclusionManager.ReleaseAll();
    g_PCTextureManager.BeforeReset();

    const HRESULT result = device->Reset(&presentation);
    if (result != D3D_OK)
    {
        PCReportD3DError("PCRender::ResetDevice", "IDirect3DDevice9::Reset", result);
        return;
    }
    // A reset ends any open scene, so the flag is cleared or the next BeginScene would do nothing.
    m_sceneOpen = false;
    device->GetDeviceCaps(&caps);
    LogDeviceInfo();
    if (!AnalyseCaps())
    {
        // From here on the device pointer is null, which is why both callers test it again.
        Destroy();
        return;
    }
    device->GetDepthStencilSurface(&depthSurface);
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    currentMainTarget = backBuffer;
    CreateMainTarget();

    g_RenderState.Init(device);
    g_VertexShaderMgr.SetDevice(device);
    g_PixelShaderTable.Create(device);
    g_PCTextureManager.AfterReset();
    g_RenderStateCache.SetDevice(device);
    g_PCWaterPass.SetDevice(device);
    g_PCHeatDistortion.Init(device);
    g_PCOcclusionManager.SetDevice(device);
    g_PCShadowManager.Init(device);
    // The buffer registry is restored before the post-processing manager, which asks it for its
    // quad buffers.
    g_PCBufferRegistry.RestoreAfterReset();
    g_PCPostProcessManager.RestoreAfterReset();
    SetDefaultStates();

    const PCRenderSettings& settings = PC_Settings();
    // The settings hold percentages, so 100 becomes the neutral 1.0.
    SetGammaRamp(static_cast<float>(settings.gamma) / 100.0f, static_cast<float>(settings.contrast) / 100.0f,
                 static_cast<float>(settings.brightness) / 100.0f);
    ScreenSizeChanged(presentation.BackBufferWidth, presentation.BackBufferHeight);
    if (PC_GetShellHooks().videoDeviceReset)
    {
        PC_GetShellHooks().videoDeviceReset();
    }
    DISP_LogPrintf("\nDevice reset succeeded\n\n");
}

// Acts only once Direct3D says that the device can be reset; while it is still lost the result is
// false and the caller has to ask again later. True means that a reset was tried, not that it
// succeeded.
bool PCRender::CheckLostDevice()
{
    if (!device || device->TestCooperativeLevel() != D3DERR_DEVICENOTRESET)
    {
        return false;
    }
    ResetDevice();
    if (device)
    {
        BeginScene();
    }
    return true;
}

void PCRender::ApplyDisplayMode()
{
    if (!device)
    {
        return;
    }
    const PCRenderSettings& settings = PC_Settings();
    const bool immediate = settings.switches[PC_SWITCH_PRESENT_IMMEDIATELY] != 0;
    const UINT interval = presentation.PresentationInterval;
    // A windowed mode holds the default interval, which matches neither test, so changing the
    // switch in a window forces no reset.
    const bool intervalChanged =
        (interval == D3DPRESENT_INTERVAL_ONE && immediate) || (interval == D3DPRESENT_INTERVAL_IMMEDIATE && !immediate);
    const std::uint8_t wantFullScreen = settings.fullScreen != 0 ? 1 : 0;
    // A reset is slow and drops all device resources, so it is skipped when size, mode and
    // interval are unchanged.
    if (wantFullScreen == fullScreen && static_cast<UINT>(settings.screenWidth) == presentation.BackBufferWidth &&
        static_cast<UINT>(settings.screenHeight) == presentation.BackBufferHeight && !intervalChanged)
    {
        return;
    }
    presentation.BackBufferWidth = static_cast<UINT>(settings.screenWidth);
    presentation.BackBufferHeight = static_cast<UINT>(settings.screenHeight);
    presentation.Windowed = wantFullScreen ? FALSE : TRUE;
    fullScreen = wantFullScreen;
    presentation.FullScreen_RefreshRateInHz = 0;
    if (fullScreen)
    {
        // The window style follows the mode and is changed before the reset that applies the new
        // size.
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(kFullScreenStyle));
        presentation.PresentationInterval = FullScreenInterval();
    }
    else
    {
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(kWindowedStyle));
        presentation.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    }
    presentation.BackBufferFormat = D3DFMT_A8R8G8B8;
    ResetDevice();
    if (!device)
    {
        return;
    }
    const D3DVIEWPORT9 full{0, 0, presentation.BackBufferWidth, presentation.BackBufferHeight, 0.0f, 1.0f};
    SetViewport(&full, true);
    BeginScene();
}

// Can be called after a partly finished Create and more than once, since each release tests for
// null. The scene is closed while the device still exists, and the surfaces go before the device.
void PCRender::Destroy()
{
    EndScene();
    currentMainTarget = nullptr;
    ReleaseAndNull(offscreenSurface);
    ReleaseAndNull(offscreenTexture);
    ReleaseAndNull(backBuffer);
    ReleaseAndNull(depthSurface);
    ReleaseAndNull(device);
    ReleaseAndNull(d3d);
    // These buffers came from the registry, so only the pointers are dropped here.
    sharedVertices = nullptr;
    fillVertices = nullptr;
    screenVertices = nullptr;
}

// A null viewport applies the last saved one again. To use a viewport for a while, pass it with
// save false and call again with null when done. Saving works even without a device.
void PCRender::SetViewport(const D3DVIEWPORT9* viewport, bool save)
{
    if (!viewport)
    {
        viewport = &mainViewport;
    }
    else if (save)
    {
        mainViewport = *viewport;
    }
    if (device)
    {
        device->SetViewport(viewport);
    }
}

void PCRender::UseOffscreenTarget()
{
    // Between a failed reset and the next one the targets are released: nothing to switch.
    if (!device || !offscreenSurface)
    {
        return;
    }
    device->SetRenderTarget(0, offscreenSurface);
    // Recorded so that RestoreMainTarget returns here after a pass has drawn to some other target.
    currentMainTarget = offscreenSurface;
}

void PCRender::CopyToBackBuffer()
{
    if (!device || !offscreenSurface || !backBuffer)
    {
        return;
    }
    // The back buffer becomes the main target before the copy, so whatever is drawn next lands on
    // top of the copied scene.
    device->SetRenderTarget(0, backBuffer);
    currentMainTarget = backBuffer;
    device->StretchRect(offscreenSurface, nullptr, backBuffer, nullptr, D3DTEXF_NONE);
}

// Ends a pass that bound its own target: the main depth surface and the last chosen main target
// return. The viewport is reset to the whole target by this.
void PCRender::RestoreMainTarget()
{
    if (!device || !currentMainTarget)
    {
        return;
    }
    device->SetDepthStencilSurface(depthSurface);
    device->SetRenderTarget(0, currentMainTarget);
}

void PCRender::DrawPrimitive(D3DPRIMITIVETYPE type, UINT firstVertex, UINT count, std::uint32_t drawWord)
{
    if (!device)
    {
        return;
    }
    // Applying the state comes first and the flush second, so that changes it leaves in the cache
    // reach the device before the draw.
    g_RenderState.Apply(drawWord);
    g_RenderStateCache.Flush();
    device->DrawPrimitive(type, firstVertex, count);
}

// Bit 0 of the flags asks for colour, bit 2 for alpha and bit 1 for depth with stencil. Clear
// writes all four channels at once, so it serves only when colour and alpha are both wanted; one
// without the other is drawn as a full-screen quad with a write mask. Flags of 7 clear everything,
// while 3 clears depth and then draws the colour.
void PCRender::FillScreen(std::uint32_t flags, std::uint32_t colour, float depth, float stencil)
{
    if (!device)
    {
        return;
    }
    DWORD clear = 0;
    if ((flags & 5) == 5)
    {
        clear |= D3DCLEAR_TARGET;
    }
    if (flags & 2)
    {
        clear |= D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    }
    if (clear)
    {
        // Exchanges the lowest and third bytes and leaves the others: 0x80112233 becomes
        // 0x80332211.
        const DWORD swapped = (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
        device->Clear(0, nullptr, clear, swapped, depth, static_cast<DWORD>(stencil));
    }
    float constant[4];
    const std::uint8_t previousAlpha = g_RenderState.allowAlphaWrites;
    std::uint8_t alphaWrites;
    std::uint32_t mode;
    if ((flags & 5) == 1)
    {
        mode = 0;
        constant[0] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
        constant[1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
        constant[2] = static_cast<float>(colour & 0xFF) / 255.0f;
        constant[3] = 0.0f;
        alphaWrites = 0;
    }
    else if ((flags & 5) == 4)
    {
        mode = 0x60;
        constant[0] = 0.0f;
        constant[1] = 1.0f;
        constant[2] = 0.0f;
        constant[3] = static_cast<float>(colour >> 24) / 255.0f;
        alphaWrites = 1;
    }
    else
    {
        // Both channels were cleared above, or neither was asked for: no quad is needed.
        return;
    }
    g_RenderState.SetMode(mode, 0, -1);
    // The state is marked dirty only on a real change; without the mark the new write mask would
    // not be noticed.
    if (alphaWrites != g_RenderState.allowAlphaWrites)
    {
        g_RenderState.allowAlphaWrites = alphaWrites;
        g_RenderState.dirty |= RS_COLOUR_WRITE;
    }
    g_PixelShaderTable.Select(11);
    if (PC_HasCapability(PC_CAPS_PIXEL_SHADERS_11))
    {
        device->SetPixelShaderConstantF(7, constant, 1);
    }
    else
    {
        const auto channel = [](float value) { return static_cast<DWORD>(value * 255.0f); };
        // Without pixel shaders the fill value travels in the texture factor, packed with alpha in
        // the top byte.
        device->SetRenderState(D3DRS_TEXTUREFACTOR, channel(constant[3]) << 24 | channel(constant[0]) << 16 |
                                                        channel(constant[1]) << 8 | channel(constant[2]));
    }
    PCDynVertexBuffer* buffer = fillVertices;
    auto* vertices = reinterpret_cast<float*>(buffer->LockVertices(4));
    const float w = static_cast<float>(presentation.BackBufferWidth);
    const float h = static_cast<float>(presentation.BackBufferHeight);
    const float corners[4][2] = {{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}};
    for (int v = 0; v < 4; ++v)
    {
        // Five 4-byte values make up the 20-byte stride.
        float* vertex = vertices + 5 * v;
        vertex[0] = corners[v][0];
        vertex[1] = corners[v][1];
        vertex[2] = 0.0f;
        vertex[3] = 1.0f;
        // The vertex colour is zeroed because the fill value comes from the constant or the
        // texture factor.
        std::memset(&vertex[4], 0, sizeof(float));
    }
    const UINT first = buffer->firstVertex;
    buffer->Upload();
    g_RenderStateCache.Reset();
    g_RenderState.SetStreams(11, buffer, nullptr, false);
    g_RenderState.Apply(0x800);
    g_RenderStateCache.Flush();
    PCIndexBuffer* quads = g_PCBufferRegistry.GetQuadIndexBuffer(1);
    if (quads->dirty)
    {
        quads->Upload();
    }
    device->SetIndices(quads->device);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(first), 0, 4, 0, 2);
    g_PixelShaderTable.Select(0);
    // Puts back the alpha write setting found on entry, so that a fill leaves no trace in later
    // draws.
    if (g_RenderState.allowAlphaWrites != previousAlpha)
    {
        g_RenderState.allowAlphaWrites = previousAlpha;
        g_RenderState.dirty |= RS_COLOUR_WRITE;
    }
}

// Overrides the colour write mask until EndShaderOverlay, so the two calls have to be paired. Bit
// 0 of the flags decides whether colour is written; alpha writing is on in either case. An
// intensity of 255 reaches the shader as 1.0, and 128 as about 0.5.
void PCRender::BeginShaderOverlay(std::uint8_t flags, std::int32_t intensity)
{
    if (!device)
    {
        return;
    }
    g_RenderState.colourWriteOverride = 1;
    g_RenderState.overrideRGB = flags & 1;
    g_RenderState.overrideAlpha = 1;
    g_PixelShaderTable.Select(40);
    const float constant[4] = {static_cast<float>(intensity) / 255.0f, 0.0f, 0.0f, 0.0f};
    device->SetPixelShaderConstantF(0, constant, 1);
}

void PCRender::EndShaderOverlay()
{
    if (!device)
    {
        return;
    }
    g_RenderState.colourWriteOverride = 0;
    // Without this the state changed for the overlay could be taken as still valid by the next
    // draw.
    g_RenderState.Invalidate();
    g_PixelShaderTable.Select(0);
}

// Builds one ramp for all three channels in three steps: the gamma curve, a contrast stretch
// around level 128, and a brightness shift. Does nothing without full-screen gamma support.
void PCRender::SetGammaRamp(float gamma, float contrast, float brightness)
{
    if (!device || !PC_HasCapability(PC_CAPS_FULLSCREEN_GAMMA))
    {
        return;
    }
    // Halves the distance from 1: a gamma of 2.0 becomes 1.5 and 0.5 becomes 0.75. Contrast is
    // treated the same way; brightness moves much less, 0.5 giving 0.94.
    const float g = gamma * 100.0f * 0.005f + 0.5f;
    const float c = contrast * 100.0f * 0.005f + 0.5f;
    float b = brightness * 100.0f * 0.0012f + 0.88f;
    if (b == 1.0f)
    {
        // An exactly neutral brightness is lifted a little, which adds 2.56 levels below.
        b = 1.01f;
    }
    float v[256];
    for (int i = 0; i < 256; ++i)
    {
        v[i] = static_cast<float>(i);
        // The input is below 1, so the result stays below 256 and the cast to whole levels gives 0
        // to 255.
        const float curved = std::clamp(std::pow(v[i] / 256.0f, 1.0f / g), 0.0f, 1.0f);
        v[i] = static_cast<float>(static_cast<std::uint16_t>(static_cast<int>(256.0f * curved)));
    }
    // The contrast acts as an angle: 1.0 is 45 degrees, where t is 1, the range between lo and hi
    // is 0 to 256, and levels pass unchanged.
    const float t = std::tan(c * 0.7853982f);
    const auto hi = static_cast<float>(static_cast<int>((t + 1.0f) * 128.0f));
    const auto lo = static_cast<float>(static_cast<int>(128.0f - t * 128.0f));
    D3DGAMMARAMP ramp{};
    for (int i = 0; i < 256; ++i)
    {
        if (v[i] > lo && v[i] < hi)
        {
            v[i] = (v[i] - 128.0f) / t + 128.0f;
        }
        else
        {
            // Levels outside the range saturate to black or white.
            v[i] = v[i] >= hi ? 255.0f : 0.0f;
        }
        v[i] += (b - 1.0f) * 256.0f;
        int r = static_cast<int>(v[i] * 256.0f);
        // The ramp wants 16-bit values. With the 2.56 lift, level 0 gives 655, while level 255
        // gives about 65935 and is cut to 65535. Zero and negative results become 1.
        r = r <= 0 ? 1 : std::min(r, 65535);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(r);
    }
    device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
}

// Photographs the visible screen and cuts out the window's client area. The result is 0 or the
// reference count left by the last Release, not an error code. The counter goes up even when the
// attempt fails.
long PCRender::SaveBackBufferToFile()
{
    ++m_screenshots;
    if (!device)
    {
        return 0;
    }
    IDirect3DSurface9* surface = nullptr;
    // GetFrontBufferData delivers the whole screen in this format, so the surface must be in
    // system memory and as large as the display.
    HRESULT result = device->CreateOffscreenPlainSurface(static_cast<UINT>(GetSystemMetrics(SM_CXSCREEN)),
                                                         static_cast<UINT>(GetSystemMetrics(SM_CYSCREEN)),
                                                         D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr);
    if (result != D3D_OK)
    {
        PCReportD3DError("PCRender::SaveBackBufferToFile", "CreateOffscreenPlainSurface", result);
        return 0;
    }
    result = device->GetFrontBufferData(0, surface);
    if (result != D3D_OK)
    {
        PCReportD3DError("PCRender::SaveBackBufferToFile", "GetFrontBufferData", result);
        return static_cast<long>(surface->Release());
    }
    RECT rect{};
    GetClientRect(window, &rect);
    POINT topLeft{rect.left, rect.top};
    POINT bottomRight{rect.right, rect.bottom};
    ClientToScreen(window, &topLeft);
    ClientToScreen(window, &bottomRight);
    // The client corners are converted to screen coordinates because the captured image covers the
    // screen, not the window.
    rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    const PCShellHooks& hooks = PC_GetShellHooks();
    const char* folder = hooks.currentDirectory ? hooks.currentDirectory() : ".";
    // Tries Screenshot0000 upwards and takes the first name that cannot be opened as an existing
    // file. When all 1000 are taken, nothing is saved.
    for (unsigned n = 0; n < 1000; ++n)
    {
        // Holding Control selects PNG. The extension is part of the name, so the two formats are
        // numbered independently.
        const bool png = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
        char name[1024];
        std::snprintf(name, sizeof name, "%s\\Screenshot%04u.%s", folder, n, png ? "PNG" : "BMP");
        HANDLE file = CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
        {
            D3DXSaveSurfaceToFileA(name, png ? D3DXIFF_PNG : D3DXIFF_BMP, surface, nullptr, &rect);
            break;
        }
        CloseHandle(file);
    }
    return static_cast<long>(surface->Release());
}

// The flag makes repeated calls harmless, as Direct3D rejects a second BeginScene. If the call
// fails the flag stays false, and a later call tries again.
void PCRender::BeginScene()
{
    if (device && !m_sceneOpen)
    {
        m_sceneOpen = device->BeginScene() == D3D_OK;
    }
}

void PCRender::EndScene()
{
    if (device && m_sceneOpen)
    {
        device->EndScene();
    }
    // Cleared even without a device, so no stale open state is carried over to a new one.
    m_sceneOpen = false;
}

long PCSaveScreenshot()
{
    return g_PCRender.SaveBackBufferToFile();
}

// Reads the presentation values rather than the surface, so it still answers while the device is
// lost.
std::uint32_t PCGetBackBufferWidth()
{
    return g_PCRender.presentation.BackBufferWidth;
}

std::uint32_t PCGetBackBufferHeight()
{
    return g_PCRender.presentation.BackBufferHeight;
}
