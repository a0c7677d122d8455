// The adapter object: adapters, formats and device creation over the active profile.
#include "platform/d3d9.h"

#include "platform/backend.h"
#include "platform/d3d9_device.h"
#include "platform/d3d9_injection.h"

#include <algorithm>

namespace
{
// A linear scan, and an empty list simply matches nothing.
bool Contains(const std::vector<D3DFORMAT>& formats, D3DFORMAT format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// The profile is copied in at construction, so a later change of the active profile does not alter
// what this object answers. Lifetime follows the counts of HeadlessObject, which deletes the
// object itself.
class HeadlessDirect3D final : public IDirect3D9, public HeadlessObject
{
public:
    explicit HeadlessDirect3D(PLAT_D3DProfile profile) : profile_(std::move(profile)) {}
    ULONG AddRef() override { return PublicAddRef(); }
    ULONG Release() override { return PublicRelease(); }

    UINT GetAdapterCount() override { return profile_.adapterCount; }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override
    {
        // A bad argument is counted as a refused call. An identifier the profile marks unreadable
        // is a legitimate answer, so that case returns D3DERR_NOTAVAILABLE without being counted.
        if (adapter >= profile_.adapterCount || !identifier)
        {
            return PLAT_D3D_Refuse("IDirect3D9::GetAdapterIdentifier");
        }
        if (!profile_.identifierReadable)
        {
            return D3DERR_NOTAVAILABLE;
        }
        *identifier = profile_.identifier;
        return D3D_OK;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format) override
    {
        if (adapter >= profile_.adapterCount || type != D3DDEVTYPE_HAL ||
            (resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_SURFACE))
        {
            return PLAT_D3D_Refuse("IDirect3D9::CheckDeviceFormat");
        }
        // An adapter format other than X8R8G8B8 is a valid question with a negative answer, so it
        // is not counted as a refusal.
        if (adapterFormat != D3DFMT_X8R8G8B8)
        {
            return D3DERR_NOTAVAILABLE;
        }
        // One list is chosen by usage, and the render target bit wins when both bits are set. With
        // D3DUSAGE_DEPTHSTENCIL alone, D24S8 is looked up in the depth formats; with neither bit,
        // a surface is checked against the texture formats just as a texture is.
        const std::vector<D3DFORMAT>& formats = (usage & D3DUSAGE_RENDERTARGET)   ? profile_.renderTargetFormats
                                                : (usage & D3DUSAGE_DEPTHSTENCIL) ? profile_.depthFormats
                                                                                  : profile_.textureFormats;
        return Contains(formats, format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                   D3DFORMAT depthStencilFormat) override
    {
        if (adapter >= profile_.adapterCount || type != D3DDEVTYPE_HAL)
        {
            return PLAT_D3D_Refuse("IDirect3D9::CheckDepthStencilMatch");
        }
        const bool pairListed =
            std::find(profile_.depthMatches.begin(), profile_.depthMatches.end(),
                      std::make_pair(renderTargetFormat, depthStencilFormat)) != profile_.depthMatches.end();
        // 32-bit colour goes with every 32-bit depth format.
        const bool sameSize = (renderTargetFormat == D3DFMT_A8R8G8B8 || renderTargetFormat == D3DFMT_X8R8G8B8) &&
                              depthStencilFormat != D3DFMT_D16;
        // Both formats must be in the profile's own lists, even for a listed pair. A8R8G8B8 with
        // D24S8 then passes without an entry in depthMatches, while A8R8G8B8 with D16, or R5G6B5
        // with any depth format, needs one.
        const bool known = Contains(profile_.renderTargetFormats, renderTargetFormat) &&
                           Contains(profile_.depthFormats, depthStencilFormat);
        return known && (pairListed || sameSize) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override
    {
        static constexpr const char* kCall = "IDirect3D9::CreateDevice";
        // Masking first and then comparing for equality accepts exactly one vertex processing
        // flag. Software and hardware together give 0x20 | 0x40 = 0x60, which equals none of the
        // three, and no flag at all gives 0.
        const DWORD processing = behaviour & (D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                              D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
        const bool oneProcessing = processing == D3DCREATE_SOFTWARE_VERTEXPROCESSING ||
                                   processing == D3DCREATE_HARDWARE_VERTEXPROCESSING ||
                                   processing == D3DCREATE_MIXED_VERTEXPROCESSING;
        // The order matters: the null tests come first, so short-circuiting keeps `parameters`
        // from being read through a null pointer. One of the two windows is enough, a back buffer
        // count of 0 or 1 passes, and the depth format is looked at only when an automatic depth
        // surface is asked for. A refusal leaves `*device` as it was.
        if (!device || !parameters || adapter >= profile_.adapterCount || type != D3DDEVTYPE_HAL || !oneProcessing ||
            (!focusWindow && !parameters->hDeviceWindow) || parameters->BackBufferCount > 1 ||
            parameters->SwapEffect != D3DSWAPEFFECT_DISCARD ||
            (parameters->BackBufferFormat != D3DFMT_A8R8G8B8 && parameters->BackBufferFormat != D3DFMT_X8R8G8B8) ||
            (parameters->EnableAutoDepthStencil &&
             !Contains(profile_.depthFormats, parameters->AutoDepthStencilFormat)))
        {
            return PLAT_D3D_Refuse(kCall);
        }
        // Asked only after the arguments have passed, so a refused call never reaches the injected
        // failure. Unlike a refusal, this path clears the caller's pointer.
        if (PLAT_D3D_CreateDeviceFails(adapter))
        {
            *device = nullptr;
            return D3DERR_NOTAVAILABLE;
        }
        // The device is given this object's profile, not whichever one is active by now. The
        // caller owns the result and gives it up through Release.
        auto* made = new HeadlessDevice(profile_, behaviour, *parameters, focusWindow);
        *device = made;
        return D3D_OK;
    }

private:
    PLAT_D3DProfile profile_;
};
} // namespace

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    // Every backend keeps the checked device; the gl backend also shows its presented frames.
    PLAT_Backend();
    // A wrong SDK version returns before the injected failure is consulted.
    if (sdkVersion != D3D_SDK_VERSION || PLAT_D3D_Direct3DCreateFails())
    {
        return nullptr;
    }
    return new HeadlessDirect3D(PLAT_D3D_ActiveProfile());
}

// The records are returned by value, so the caller's list does not change with later draws. A
// failed cast gives an empty list.
std::vector<PLAT_D3DDrawRecord> PLAT_D3D_CurrentFrame(IDirect3DDevice9* device)
{
    auto* headless = PLAT_HeadlessCast<HeadlessDevice>(device);
    return headless ? headless->CurrentFrame() : std::vector<PLAT_D3DDrawRecord>();
}

std::vector<PLAT_D3DDrawRecord> PLAT_D3D_LastFrame(IDirect3DDevice9* device)
{
    auto* headless = PLAT_HeadlessCast<HeadlessDevice>(device);
    return headless ? headless->LastFrame() : std::vector<PLAT_D3DDrawRecord>();
}

// A failed cast also gives 0, the same answer as for a device that has presented nothing.
unsigned PLAT_D3D_PresentCount(IDirect3DDevice9* device)
{
    auto* headless = PLAT_HeadlessCast<HeadlessDevice>(device);
    return headless ? headless->PresentCount() : 0;
}

DWORD PLAT_D3D_BehaviourFlags(IDirect3DDevice9* device)
{
    auto* headless = PLAT_HeadlessCast<HeadlessDevice>(device);
    return headless ? headless->Behaviour() : 0;
}

// Returns the caller's own copy of the host bytes, or an empty vector when the cast fails.
std::vector<BYTE> PLAT_D3D_SurfaceBytes(IDirect3DSurface9* surface)
{
    auto* headless = PLAT_HeadlessCast<HeadlessSurface>(surface);
    if (headless)
    {
        // The device's lock: the rasterised copy may have to be fetched.
        PLAT_D3DShared& shared = headless->Shared();
        std::lock_guard<std::recursive_mutex> hold(shared.lock);
        headless->HostAccess();
    }
    return headless ? std::vector<BYTE>(headless->Bits(), headless->Bits() + headless->Size()) : std::vector<BYTE>();
}
