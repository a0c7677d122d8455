/*
 * Builds, configures and tears down the DirectSound renderer. Creation sets the format, then Start
 * makes the mutex, the DirectSound objects, the software ring and the mixing thread, and the
 * renderer is published in g_renderer only when that has succeeded. Destruction unpublishes it
 * under the tool lock, joins the thread, and then frees the ring and the rest. In between,
 * listener and Doppler changes are sent as deferred settings, which take effect together when
 * Synchronize commits them.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/options/sndoptions.h"
#include "Extern/Kelm/private/engine/common/src/options/sndsystem.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/chwstreamtoolpc.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dscheck.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdcache.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdglobals.h"
#include "platform/eax.h"
#include "platform/message.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char* kCacheSection = "Renderer DS3D Options";
constexpr const char* kCacheKey = "DS3D_CACHE_SIZE";
constexpr const char* kVoicesSection = "Sound Manager Options";
constexpr const char* kVoicesKey = "NB_AUDIBLE_VOICES";
constexpr std::uint32_t kThreadStack = 128000;
constexpr DWORD kToolBufferFlags = 33000;

// Static because GetVoiceLimits hands out its address, which has to stay valid after the call.
// Each such call refreshes it from the options.
std::int32_t g_voiceLimit = 0;

// An integer option; a missing one is written back with its default.
std::int32_t ReadIntOption(const char* section, const char* key, std::int32_t fallback)
{
    char text[32] = {};
    if (SND_fn_bGetOptions(section, key, text, sizeof(text)))
    {
        // Text that does not start with a number reads as 0, not as the fallback.
        return static_cast<std::int32_t>(std::strtol(text, nullptr, 10));
    }
    std::snprintf(text, sizeof(text), "%d", fallback);
    SND_fn_vSetOptions(section, key, text);
    return fallback;
}

float RealToFloat(SndReal value)
{
    // SndReal is 16.16 fixed point: 32768 becomes 0.5.
    return static_cast<float>(value) / 65536.0f;
}

D3DVECTOR ToDirectSound(const SndVector& v)
{
    // DirectSound's axes are left-handed, so z changes sign for positions, velocities and
    // directions alike.
    return {RealToFloat(v.x), RealToFloat(v.y), -RealToFloat(v.z)};
}

// Nulls the pointer it releases, so ReleaseDirectSound can run on a half-built set and run again
// from the destructor.
template <typename Interface>
void ReleaseInterface(Interface*& object)
{
    if (object != nullptr)
    {
        object->Release();
        object = nullptr;
    }
}
}

bool RDSoundRenderer::SetFormat(const SndFormat& newFormat)
{
    // Just 16-bit mono or stereo with a known tag gets through; the block arithmetic of the mixing
    // relies on those frame sizes. A refused format leaves the old one in place.
    if (newFormat.tag == 0 || newFormat.bits != 16 || (newFormat.channels != 1 && newFormat.channels != 2))
    {
        return false;
    }
    format = newFormat;
    return true;
}

RDSound3D::RDSound3D()
{
    cacheSize = ReadIntOption(kCacheSection, kCacheKey, 2097152);
    // A negative option becomes 0 first; converted directly to unsigned it would be a huge size.
    cache = SND_CreateBufferCache(static_cast<std::uint32_t>(std::max(cacheSize, 0)));
}

RDSound3D::~RDSound3D()
{
    // The voices and the cache go first and the DirectSound objects last, since the device must
    // outlast the buffers made from it.
    DestroyAllVoices();
    SND_DestroyBufferCache(cache);
    SND_DeleteStreamTools();
    if (transitionTimer != SND_C_NO_TIMER)
    {
        SND_fn_vDestroyTimer(transitionTimer);
    }
    if (streamTimer != SND_C_NO_TIMER)
    {
        SND_fn_vDestroyTimer(streamTimer);
    }
    ReleaseDirectSound();
}

void* RDSound3D::operator new(std::size_t size)
{
    return SND_fn_pvMallocSnd(size);
}

void RDSound3D::operator delete(void* block)
{
    SND_fn_vFreeSnd(block);
}

IDirectSound8* RDSound3D::GetDSObject()
{
    // Gives null until the renderer is published, even though the device already exists during
    // Start.
    return g_renderer.load() != nullptr ? g_dsObject : nullptr;
}

int RDSound3D::AddInput(SSource* newInput)
{
    // Takes one input at a time, and only in exactly the output's format, as nothing here
    // converts. The 0 returned on success is the id that RemoveInput expects.
    if (input != nullptr || newInput == nullptr || !IsFormatCompatible(newInput->format))
    {
        return -1;
    }
    input = newInput;
    inputCount = 1;
    return 0;
}

bool RDSound3D::ReplaceInput(SSource* newInput, int id)
{
    // Remembered so that a refused replacement puts the old input back. With a wrong id nothing is
    // removed, the new input is refused because the place is taken, and the old one simply stays.
    SSource* old = input;
    RemoveInput(id);
    if (AddInput(newInput) != 0)
    {
        AddInput(old);
        return false;
    }
    return true;
}

bool RDSound3D::RemoveInput(int id)
{
    if (input == nullptr || id != 0)
    {
        return false;
    }
    input = nullptr;
    inputCount = 0;
    return true;
}

bool RDSound3D::IsFormatCompatible(const SndFormat& other)
{
    return other.tag == format.tag && other.bits == format.bits && other.channels == format.channels &&
           other.rate == format.rate;
}

bool RDSound3D::SetOutputMode(int mode)
{
    if (!IsOutputModeValid(mode))
    {
        return false;
    }
    outputMode = mode;
    return true;
}

bool RDSound3D::IsOutputModeValid(int mode)
{
    return mode == 1 || mode == 3;
}

int RDSound3D::GetOutputMode()
{
    return outputMode;
}

void RDSound3D::GetVoiceLimits(std::int32_t** limits, std::int32_t* count)
{
    g_voiceLimit = GetNbAudibleVoices();
    *limits = &g_voiceLimit;
    *count = 1;
}

SndReal RDSound3D::GetLatency()
{
    // Avoids dividing by zero before a format has been accepted.
    if (bytesPerSecond <= 0.0f)
    {
        return 0;
    }
    // Bytes over bytes per second, scaled to 16.16: 17640 bytes at 176400 per second give 6553, a
    // tenth of a second.
    return static_cast<SndReal>(static_cast<float>(outputLatency) / bytesPerSecond * 65536.0f);
}

SndReal RDSound3D::GetBufferDuration()
{
    // 400 milliseconds in 16.16, which comes to 26214. SND_ToolBufferBytes sizes the ring for the
    // same length before rounding.
    return static_cast<SndReal>((400LL << 16) / 1000);
}

SndReal RDSound3D::GetStreamBufferDuration()
{
    return GetBufferDuration();
}

int RDSound3D::GetNbAudibleVoices()
{
    return ReadIntOption(kVoicesSection, kVoicesKey, 20);
}

void RDSound3D::SetNbAudibleVoices(int voices)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", voices);
    SND_fn_vSetOptions(kVoicesSection, kVoicesKey, text);
}

int RDSound3D::Synchronize()
{
    if (listener3D != nullptr)
    {
        // Applies what was set with DS3D_DEFERRED since the last call in one go, so DirectSound
        // recalculates once. The prepared voices start after it and so begin with the new listener
        // settings.
        SND_CheckDS(listener3D->CommitDeferredSettings(), "m_lpDSListener->CommitDeferredSettings()");
    }
    if (transitionTimer != SND_C_NO_TIMER)
    {
        eax.TransitionStep(SND_fn_fGetCurrentTime(transitionTimer));
    }
    StartPreparedVoices();
    const std::int32_t served = SND_ServeStreamTools(SND_kStreamToolStarting);
    ++frameCounter;
    return served;
}

void RDSound3D::SetDistanceDefaults(const SndRollOff& rollOff)
{
    defaultMinDistance = RealToFloat(rollOff.DistSatur);
    // A TransitLinear of -1 stands for no far limit, expressed as a distance too large to reach in
    // practice.
    defaultMaxDistance = rollOff.TransitLinear == -1 ? 1e9f : RealToFloat(rollOff.DistInaudible);
}

void RDSound3D::SetDopplerFactor(SndReal factor)
{
    // DirectSound accepts Doppler factors from 0 to 10. The value is kept even without a listener,
    // because SetListener sends it again with each update.
    dopplerFactor = std::clamp(RealToFloat(factor), 0.0f, 10.0f);
    if (listener3D != nullptr)
    {
        SND_CheckDS(listener3D->SetDopplerFactor(dopplerFactor, DS3D_DEFERRED),
                    "m_lpDSListener->SetDopplerFactor(factor, DS3D_DEFERRED)");
    }
}

void RDSound3D::EnableListener(const SndListener* record)
{
    if (listener3D != nullptr && listenerState == -1)
    {
        // The state has to change first, because SetListener ignores calls in any state but 1.
        listenerState = 1;
        SetListener(record);
    }
}

void RDSound3D::SetListener(const SndListener* record)
{
    if (listenerState != 1 || listener3D == nullptr)
    {
        return;
    }
    // Zeroed, so without a record the position and velocity are both zero.
    DS3DLISTENER block{};
    block.dwSize = sizeof(block);
    if (record == nullptr)
    {
        listener = {};
        block.vOrientFront = {1.0f, 0.0f, 0.0f};
        block.vOrientTop = {0.0f, 0.0f, 1.0f};
    }
    else
    {
        listener = *record;
        const SndVector& t = record->top;
        const SndVector& f = record->front;
        // The cross product of top and front, at right angles to both, is what DirectSound gets as
        // its top. A top of (0,1,0) with a front of (1,0,0) gives (0,0,-1), which becomes (0,0,1)
        // once z is negated: the same orientation as the default above.
        const SndVector up{SND_fn_rMulRealRealSnd(t.y, f.z) - SND_fn_rMulRealRealSnd(t.z, f.y),
                           SND_fn_rMulRealRealSnd(t.z, f.x) - SND_fn_rMulRealRealSnd(t.x, f.z),
                           SND_fn_rMulRealRealSnd(t.x, f.y) - SND_fn_rMulRealRealSnd(t.y, f.x)};
        block.vPosition = ToDirectSound(record->position);
        block.vVelocity = ToDirectSound(record->velocity);
        block.vOrientFront = ToDirectSound(f);
        block.vOrientTop = ToDirectSound(up);
    }
    // Kept in DirectSound's axes, with z already negated.
    listenerVelocity[0] = block.vVelocity.x;
    listenerVelocity[1] = block.vVelocity.y;
    listenerVelocity[2] = block.vVelocity.z;
    block.flDistanceFactor = 1.0f;
    block.flRolloffFactor = 1.0f;
    // The factor last set survives every listener update; a fixed 1.0 here would undo it each frame.
    block.flDopplerFactor = dopplerFactor;
    SND_CheckDS(listener3D->SetAllParameters(&block, DS3D_DEFERRED),
                "m_lpDSListener->SetAllParameters(&listener, DS3D_DEFERRED)");
}

void RDSound3D::DisableListener()
{
    // DirectSound keeps the last parameters it was given; later updates are ignored until
    // EnableListener.
    listenerState = -1;
}

int RDSound3D::IsReady()
{
    return 1;
}

void RDSound3D::EndLoading()
{
}

bool RDSound3D::SetProjectSettings(void*)
{
    return true;
}

int RDSound3D::Query(int, int, int, int)
{
    return 0;
}

bool RDSound3D::SetFormat(const SndFormat& newFormat)
{
    if (!RDSoundRenderer::SetFormat(newFormat))
    {
        return false;
    }
    // Updated only for an accepted format, so it stays in step with it: 44100 Hz stereo at 16 bits
    // is 176400.
    bytesPerSecond = static_cast<float>(format.rate * format.channels * format.bits / 8);
    return true;
}

std::uint32_t SND_ToolBufferBytes(const SndFormat& output)
{
    const std::uint32_t align = output.channels * output.bits / 8;
    const std::uint64_t perSecond = std::uint64_t{output.rate} * align;
    // 400 milliseconds rounded down to whole 1024-byte blocks, the unit the mixing works in. At
    // 176400 bytes per second that is 68 blocks, or 69632 bytes.
    std::uint32_t bytes = static_cast<std::uint32_t>((perSecond * 400) / 1024000 * 1024);
    // A multiple of 1024 already divides by frames of 2 or 4 bytes; this matters for other sizes,
    // such as 6.
    if (align != 0 && bytes % align != 0)
    {
        bytes += align - bytes % align;
    }
    return bytes;
}

bool RDSound3D::ClearToolBuffer()
{
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    HRESULT result = toolBuffer->Lock(0, ringBytes, &part1, &bytes1, &part2, &bytes2, 0);
    // A lost buffer has to be restored before it can be locked, so the lock is tried once more.
    if (result == DSERR_BUFFERLOST)
    {
        toolBuffer->Restore();
        result = toolBuffer->Lock(0, ringBytes, &part1, &bytes1, &part2, &bytes2, 0);
    }
    if (!SND_CheckDS(result, "m_lpDSToolBuffer->Lock(0, size, ...)"))
    {
        return false;
    }
    // Zero is silence for 16-bit samples. Clearing before Play keeps leftover memory from being
    // heard until the first blocks arrive.
    std::memset(part1, 0, bytes1);
    if (part2 != nullptr)
    {
        std::memset(part2, 0, bytes2);
    }
    return SND_CheckDS(toolBuffer->Unlock(part1, bytes1, part2, bytes2), "m_lpDSToolBuffer->Unlock(...)") != 0;
}

int RDSound3D::InitDirectSound()
{
    // The EAX runtime's entry first; DirectSound alone serves where it is missing (EAX then stays off).
    if (FAILED(EAXDirectSoundCreate8(nullptr, &g_dsObject, nullptr)) &&
        !SND_CheckDS(DirectSoundCreate8(nullptr, &g_dsObject, nullptr), "DirectSoundCreate8(NULL, &ds, NULL)"))
    {
        g_dsObject = nullptr;
        return -1;
    }
    // From here a failure turns ok false and the checked steps after it are skipped, which leaves
    // a single place to release whatever was made.
    bool ok = SND_CheckDS(g_dsObject->SetCooperativeLevel(window, DSSCL_PRIORITY),
                          "m_lpDSObject8->SetCooperativeLevel(hwnd, DSSCL_PRIORITY)") != 0;
    DSBUFFERDESC primaryDesc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, {}};
    ok = ok && SND_CheckDS(g_dsObject->CreateSoundBuffer(&primaryDesc, &primary, nullptr),
                           "m_lpDSObject8->CreateSoundBuffer(&dsbdPrimary, &m_lpDSPrimaryBuffer, NULL)");
    ok = ok && SND_CheckDS(primary->QueryInterface(IID_IDirectSound3DListener8, reinterpret_cast<void**>(&listener3D)),
                           "m_lpDSPrimaryBuffer->QueryInterface(IID_IDirectSound3DListener8, ...)");
    WAVEFORMATEX wave{};
    if (format.tag == 1)
    {
        wave.wFormatTag = 1;
        wave.nChannels = static_cast<WORD>(format.channels);
        wave.nSamplesPerSec = format.rate;
        wave.wBitsPerSample = static_cast<WORD>(format.bits);
        wave.nBlockAlign = static_cast<WORD>(format.channels * format.bits / 8);
        wave.nAvgBytesPerSec = format.rate * wave.nBlockAlign;
    }
    if (ok)
    {
        // Setting the primary's format needs the priority level requested above. The result is not
        // tested, so a refusal does not stop the set-up.
        primary->SetFormat(&wave);
    }
    // Start allocates the software ring with this same size, which is what lets the mixing use one
    // offset for both.
    ringBytes = SND_ToolBufferBytes(format);
    DSBUFFERDESC toolDesc{sizeof(DSBUFFERDESC), kToolBufferFlags, ringBytes, 0, &wave, {}};
    ok = ok && SND_CheckDS(g_dsObject->CreateSoundBuffer(&toolDesc, &toolBuffer, nullptr),
                           "m_lpDSObject8->CreateSoundBuffer(&dsbdTool, &m_lpDSToolBuffer, NULL)");
    ok = ok && SND_CheckDS(toolBuffer->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&toolBuffer8)),
                           "m_lpDSToolBuffer->QueryInterface(IID_IDirectSoundBuffer8, ...)");
    ok = ok && ClearToolBuffer();
    // Plays from the start and loops, because the mixing paces itself by this buffer's moving
    // cursors.
    ok = ok && SND_CheckDS(toolBuffer->Play(0, 0, DSBPLAY_LOOPING), "m_lpDSToolBuffer->Play(0, 0, DSBPLAY_LOOPING)");
    // DirectSound volume counts down from 0, so this is full volume, and a pan of 0 is the centre.
    ok = ok && SND_CheckDS(toolBuffer->SetVolume(0), "m_lpDSToolBuffer->SetVolume(0)");
    ok = ok && SND_CheckDS(toolBuffer->SetPan(0), "m_lpDSToolBuffer->SetPan(0)");
    if (!ok)
    {
        ReleaseDirectSound();
        return -1;
    }
    // A missing EAX just leaves the effects off; the renderer still starts.
    eax.SetUsable(CreateDummyListener(g_dsObject) && CheckEAXSupport());
    if (eax.IsUsable())
    {
        eax.DeviceReady();
    }
    return 0;
}

void RDSound3D::ReleaseDirectSound()
{
    // Stopped before anything is released, and the device goes after the interfaces obtained from
    // it.
    if (toolBuffer != nullptr)
    {
        toolBuffer->Stop();
    }
    ReleaseEax();
    ReleaseInterface(toolBuffer8);
    ReleaseInterface(toolBuffer);
    ReleaseInterface(listener3D);
    ReleaseInterface(primary);
    ReleaseInterface(g_dsObject);
}

int RDSound3D::Start(const SndFormat& output, HWND outputWindow)
{
    bytesPerFrame = output.channels * output.bits / 8;
    // Must be set before the thread exists, as its ticks move these positions.
    writePosition = fillPosition = copyPosition = ringLevel = 0;
    window = outputWindow;
    exitMessage = RegisterWindowMessageA("Exit_Thread");
    mutex = CreateMutexA(nullptr, FALSE, nullptr);
    if (mutex == nullptr)
    {
        return -1;
    }
    // Tries until the device opens or the answer says to give up: 3 and 4 end the start, 2 tries
    // again quietly, and anything else reports an error before trying again.
    while (InitDirectSound() != 0)
    {
        const std::int32_t answer = SND_fn_iSoundDriverBusy(46);
        if (answer == 3 || answer == 4)
        {
            CloseHandle(mutex);
            mutex = nullptr;
            return -1;
        }
        if (answer != 2)
        {
            SND_fn_vDisplayError(19, "");
        }
    }
    // Allocated only now because InitDirectSound works out ringBytes.
    ring = static_cast<std::uint8_t*>(SND_fn_pvMallocSnd(ringBytes));
    std::memset(ring, 0, ringBytes);
    thread = CreateThread(nullptr, kThreadStack, SND_RendererThread, this, 0, &threadId);
    // Undoes the steps above and nulls what it frees, since SND_CreateRenderer goes on to delete
    // the renderer and the destructor releases DirectSound again.
    if (thread == nullptr)
    {
        ReleaseDirectSound();
        CloseHandle(mutex);
        mutex = nullptr;
        SND_fn_vFreeSnd(ring);
        ring = nullptr;
        return -1;
    }
    // The exit message can only reach a thread that has its queue: wait until it runs.
    g_running.wait(false);
    transitionTimer = SND_fn_lCreateTimer();
    streamTimer = SND_fn_lCreateTimer();
    return 0;
}

extern "C" std::int32_t SND_CreateRenderer(RDSound3D** out, const SndFormat* output, const SndRendererParams* params)
{
    g_software3D = 0;
    auto* renderer = new RDSound3D();
    // Needed before Start, because InitDirectSound builds its buffers from the stored format and
    // not from the argument.
    renderer->SetFormat(*output);
    if (renderer->Start(*output, params != nullptr ? params->window : nullptr) != 0)
    {
        delete renderer;
        return -1;
    }
    g_renderer.store(renderer);
    *out = renderer;
    return 0;
}

extern "C" void SND_DestroyRenderer(RDSound3D** renderer)
{
    if (renderer == nullptr || *renderer == nullptr)
    {
        return;
    }
    RDSound3D* doomed = *renderer;
    {
        // A tick that holds the tool mutex finishes with the renderer before it goes; a later one finds
        // no renderer.
        SND_M_LOCK_TOOL();
        // Clears the published pointer only if it is this renderer, so destroying one that was
        // never published leaves the current one alone.
        if (g_renderer.load() == doomed)
        {
            g_renderer.store(nullptr);
        }
    }
    doomed->StopThread();
    // Freed only after the thread has been joined, since a tick's mixing writes into it.
    SND_fn_vFreeSnd(doomed->ring);
    doomed->ring = nullptr;
    if (doomed->mutex != nullptr)
    {
        CloseHandle(doomed->mutex);
    }
    delete doomed;
    *renderer = nullptr;
}

extern "C" void SND_SetSoftware3D(std::int32_t on)
{
    g_software3D = on;
}

extern "C" std::int32_t SND_GetSoftware3D()
{
    return g_software3D;
}

extern "C" void SND_SetLegacyMode(std::int32_t on)
{
    g_legacy = on;
}

extern "C" std::int32_t SND_GetLegacyMode()
{
    return g_legacy;
}

extern "C" void SND_SetAlgorithm3D(std::int32_t kind)
{
    switch (kind)
    {
    case 0:
        g_algorithm3D = DS3DALG_HRTF_FULL;
        break;
    case 1:
        g_algorithm3D = DS3DALG_HRTF_LIGHT;
        break;
    case 2:
        g_algorithm3D = DS3DALG_NO_VIRTUALIZATION;
        break;
    // An unknown kind leaves the current choice as it is.
    default:
        break;
    }
}

GUID SND_GetAlgorithm3D()
{
    return g_algorithm3D;
}

RDSound3D* SND_GetRenderer()
{
    return g_renderer.load();
}

SndReal SND_GetRendererLatency()
{
    // Loaded once, so the test and the call use the same pointer even if g_renderer is cleared in
    // between. Without a renderer the latency is 0.
    RDSound3D* renderer = g_renderer.load();
    return renderer != nullptr ? renderer->GetLatency() : 0;
}
