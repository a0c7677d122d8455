/*
 * Holds one process-wide set of test settings, from which a device learns what to report and which
 * calls to fail. Tests write through the setters; the Take functions read a setting and use it up
 * under the same mutex, so two threads cannot both consume one injected failure. Refused calls
 * flow the other way, counted by name as the device turns them down. Devices add and remove
 * themselves, which lets one call lose all that are alive. A device may hold its own lock when it
 * calls in here, so nothing here may call a device while holding the control lock.
 */
#include "platform/d3d9_control.h"

#include "platform/d3d9_device.h"
#include "platform/d3d9_injection.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace
{
// TVM_D3D_FAIL=CreateDevice makes device creation fail on every adapter of the default profile, so that a
// whole game can be run against a machine without a usable device.
int AdapterFailingFromEnvironment()
{
    // 0 is the only adapter of the default profile, so failing it fails them all; -1 fails none.
    // Only the exact text CreateDevice counts.
    const char* failure = std::getenv("TVM_D3D_FAIL");
    return failure && std::strcmp(failure, "CreateDevice") == 0 ? 0 : -1;
}

// All settings in one place. The lock guards everything except the journal switch, which is
// atomic.
struct ControlState
{
    std::mutex lock;
    PLAT_D3DProfile profile = PLAT_D3D_Profile(PLAT_D3DProfileId::Default);
    bool failCreate = false;
    // Read once, when the state is first used. PLAT_D3D_ResetControl sets -1 and does not look at
    // the environment again.
    int failAdapter = AdapterFailingFromEnvironment();
    // Both arrays are indexed by PLAT_D3DCreateCall, so a new kind of call there needs larger
    // arrays here.
    unsigned failNth[3] = {0, 0, 0};
    unsigned createCalls[3] = {0, 0, 0};
    bool failReset = false;
    unsigned queryNotReady = 0;
    DWORD occlusionSamples = 0;
    std::map<std::string, unsigned> refusals;
    std::vector<D3DRENDERSTATETYPE> watched;
    // Plain pointers that own nothing; each device must unregister before it goes away.
    std::set<HeadlessDevice*> devices;
    // Read by every draw, without the lock.
    std::atomic<bool> journal{true};
};

// The static is built on the first call, safely even when two threads arrive together, so code
// running before main may use it too.
ControlState& State()
{
    static ControlState state;
    return state;
}

// strncpy leaves no terminator when the text fills the space, so the last byte is set by hand:
// "abcdef" into 4 bytes gives "abc". The size must be at least 1.
void CopyText(char* target, std::size_t size, const char* text)
{
    std::strncpy(target, text, size - 1);
    target[size - 1] = '\0';
}

PLAT_D3DProfile DefaultProfile()
{
    // Starts zeroed, so a capability not named below reads as unsupported.
    PLAT_D3DProfile profile{};
    profile.adapterCount = 1;
    D3DCAPS9& caps = profile.caps;
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
    caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    caps.MaxVertexShaderConst = 256;
    caps.MaxSimultaneousTextures = 8;
    caps.MaxTextureBlendStages = 8;
    caps.TextureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_NONPOW2CONDITIONAL |
                       D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_MIPMAP;
    caps.DevCaps2 = D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES;
    caps.MaxStreams = 4;
    caps.MaxStreamStride = 255;
    caps.RasterCaps = D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_DEPTHBIAS |
                      D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                             D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP | D3DPMISCCAPS_TSSARGTEMP |
                             D3DPMISCCAPS_PERSTAGECONSTANT;
    const DWORD blends = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR | D3DPBLENDCAPS_INVSRCCOLOR |
                         D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_DESTALPHA |
                         D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR | D3DPBLENDCAPS_INVDESTCOLOR;
    caps.SrcBlendCaps = blends;
    caps.DestBlendCaps = blends;
    caps.MaxPointSize = 64.0f;
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 4096;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFF;

    D3DADAPTER_IDENTIFIER9& id = profile.identifier;
    CopyText(id.Description, sizeof id.Description, "Talvan headless display device");
    CopyText(id.Driver, sizeof id.Driver, "tvm_headless");
    CopyText(id.DeviceName, sizeof id.DeviceName, "\\\\.\\DISPLAY1");
    // Four 16-bit fields in two halves: these two lines spell version 1.0.0.1.
    id.DriverVersion.u.HighPart = (1 << 16) | 0;
    id.DriverVersion.u.LowPart = (0 << 16) | 1;
    profile.identifierReadable = true;
    profile.occlusionQueries = true;

    profile.textureFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5,
                              D3DFMT_X1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8L8,   D3DFMT_V8U8,
                              D3DFMT_DXT1,     D3DFMT_DXT3,     D3DFMT_DXT5};
    profile.renderTargetFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_R16F};
    profile.depthFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32};
    profile.depthMatches = {{D3DFMT_R5G6B5, D3DFMT_D16}};
    return profile;
}

void DropFormat(std::vector<D3DFORMAT>& formats, D3DFORMAT format)
{
    // std::remove only moves the kept formats forward; erase then cuts off the tail. A format that
    // is not listed changes nothing.
    formats.erase(std::remove(formats.begin(), formats.end(), format), formats.end());
}
} // namespace

// Each profile is a fresh default with one trait altered, so a change to the default reaches them
// all.
PLAT_D3DProfile PLAT_D3D_Profile(PLAT_D3DProfileId id)
{
    PLAT_D3DProfile profile = DefaultProfile();
    switch (id)
    {
    case PLAT_D3DProfileId::Default:
        break;
    case PLAT_D3DProfileId::NoPixelShaders:
        profile.caps.PixelShaderVersion = D3DPS_VERSION(0, 0);
        // Without the temporary register as well; the next case keeps it, and that is the only
        // difference between the two.
        profile.caps.PrimitiveMiscCaps &= ~D3DPMISCCAPS_TSSARGTEMP;
        break;
    case PLAT_D3DProfileId::NoPixelShadersWithTempReg:
        profile.caps.PixelShaderVersion = D3DPS_VERSION(0, 0);
        break;
    case PLAT_D3DProfileId::PixelShaders11:
        profile.caps.PixelShaderVersion = D3DPS_VERSION(1, 1);
        break;
    case PLAT_D3DProfileId::NoR16F:
        DropFormat(profile.renderTargetFormats, D3DFMT_R16F);
        break;
    case PLAT_D3DProfileId::Vendor10DE201:
        profile.identifier.VendorId = 0x10DE;
        profile.identifier.DeviceId = 0x201;
        break;
    case PLAT_D3DProfileId::Vendor1002Listed:
        profile.identifier.VendorId = 0x1002;
        profile.identifier.DeviceId = 0x5960;
        break;
    case PLAT_D3DProfileId::Vendor1002Unlisted:
        profile.identifier.VendorId = 0x1002;
        profile.identifier.DeviceId = 0x7100;
        break;
    case PLAT_D3DProfileId::UnreadableIdentifier:
        profile.identifierReadable = false;
        break;
    case PLAT_D3DProfileId::NoAdapters:
        profile.adapterCount = 0;
        break;
    }
    return profile;
}

void PLAT_D3D_SetProfile(const PLAT_D3DProfile& profile)
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.profile = profile;
}

// Returns a copy, so the caller can read the lists after the lock is released while another thread
// sets a new profile.
PLAT_D3DProfile PLAT_D3D_ActiveProfile()
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.profile;
}

// The set of registered devices is left alone: those devices still exist and must still be
// reachable by PLAT_D3D_LoseDevice.
void PLAT_D3D_ResetControl()
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.profile = DefaultProfile();
    state.failCreate = false;
    state.failAdapter = -1;
    std::fill(std::begin(state.failNth), std::end(state.failNth), 0u);
    std::fill(std::begin(state.createCalls), std::end(state.createCalls), 0u);
    state.failReset = false;
    state.queryNotReady = 0;
    state.occlusionSamples = 0;
    state.refusals.clear();
    state.watched.clear();
    state.journal = true;
}

void PLAT_D3D_FailDirect3DCreate(bool fail)
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.failCreate = fail;
}

bool PLAT_D3D_Direct3DCreateFails()
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.failCreate;
}

void PLAT_D3D_FailCreateDeviceOnAdapter(int adapter)
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.failAdapter = adapter;
}

bool PLAT_D3D_CreateDeviceFails(UINT adapter)
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    // The sign is tested before the cast, since -1 would turn into the adapter number 0xFFFFFFFF.
    return state.failAdapter >= 0 && static_cast<UINT>(state.failAdapter) == adapter;
}

void PLAT_D3D_FailNthCreate(PLAT_D3DCreateCall call, unsigned k)
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.failNth[static_cast<int>(call)] = k;
    // Restarting the count makes k relative to this moment: after 5 textures, k = 2 fails the
    // seventh one overall.
    state.createCalls[static_cast<int>(call)] = 0;
}

// Must be asked once per create call, since asking is what counts it. The count runs on past k, so
// exactly one call fails: with k = 2 the answers are false, true, false.
bool PLAT_D3D_TakeCreateFailure(PLAT_D3DCreateCall call)
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    const int kind = static_cast<int>(call);
    const unsigned made = ++state.createCalls[kind];
    return state.failNth[kind] != 0 && made == state.failNth[kind];
}

// Works on a copy of the set, taken under the lock and used after it. The copied pointers keep
// nothing alive, so the devices must live until the loop ends.
void PLAT_D3D_LoseDevice(unsigned frames)
{
    ControlState& state = State();
    std::set<HeadlessDevice*> devices;
    {
        // The devices take their own lock and may count refusals under it: never hold both here.
        std::lock_guard<std::mutex> hold(state.lock);
        devices = state.devices;
    }
    for (HeadlessDevice* device : devices)
    {
        device->Lose(frames);
    }
}

void PLAT_D3D_FailNextReset()
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.failReset = true;
}

// Clears the flag as it reads it, so one request fails one Reset.
bool PLAT_D3D_TakeResetFailure()
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    const bool fail = state.failReset;
    state.failReset = false;
    return fail;
}

void PLAT_D3D_QueryNotReadyFor(unsigned k)
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.queryNotReady = k;
}

// Counts down one for each question: after PLAT_D3D_QueryNotReadyFor(2) the answers are true,
// true, false.
bool PLAT_D3D_TakeQueryNotReady()
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    if (state.queryNotReady == 0)
    {
        return false;
    }
    --state.queryNotReady;
    return true;
}

void PLAT_D3D_SetOcclusionSamples(DWORD samples)
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.occlusionSamples = samples;
}

DWORD PLAT_D3D_OcclusionSamples()
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.occlusionSamples;
}

unsigned PLAT_D3D_RefusalCount()
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    // Summed on demand from the counts by name, so there is no second total to keep in step.
    unsigned total = 0;
    for (const auto& entry : state.refusals)
    {
        total += entry.second;
    }
    return total;
}

std::map<std::string, unsigned> PLAT_D3D_Refusals()
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.refusals;
}

// Counts the refusal and supplies the error code, so a device method can refuse and return in one
// statement. The first refusal under a name creates its entry at 0 before adding 1.
HRESULT PLAT_D3D_Refuse(const char* call)
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    ++state.refusals[call];
    return D3DERR_INVALIDCALL;
}

void PLAT_D3D_WatchStates(const std::vector<D3DRENDERSTATETYPE>& states)
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.watched = states;
}

// No lock is needed, as the flag is atomic and stands alone.
void PLAT_D3D_KeepJournal(bool on)
{
    State().journal = on;
}

bool PLAT_D3D_JournalKept()
{
    return State().journal;
}

std::vector<D3DRENDERSTATETYPE> PLAT_D3D_WatchedStates()
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.watched;
}

void PLAT_D3D_RegisterDevice(HeadlessDevice* device)
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.devices.insert(device);
}

void PLAT_D3D_UnregisterDevice(HeadlessDevice* device)
{
    ControlState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.devices.erase(device);
}
