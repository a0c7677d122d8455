// The DirectSound renderer: owns the device, the primary buffer with its 3-D listener and the tool buffer
// into which a mixing thread writes the software graph's output every 10 ms, a controlled distance ahead
// of the device's write cursor.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/runtime/snd3d.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndtimer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdeax.h"
#include "platform/dsound.h"
#include "platform/sync.h"

#include <cstddef>
#include <cstdint>

class DSBufferEx;
struct RDVoice;
struct SndBufferCache;
struct SndHwSample;
struct SndResDescriptor;
struct SndResource;
struct SndSampleTransfer;
struct SndVoiceHandle;

struct SndListener
{
    SndVector position;
    SndVector velocity;
    SndVector front;
    SndVector top;
};

struct SndRendererParams
{
    HWND window;
};

class RDSoundRenderer
{
public:
    RDSoundRenderer() = default;
    RDSoundRenderer(const RDSoundRenderer&) = delete;
    RDSoundRenderer& operator=(const RDSoundRenderer&) = delete;
    virtual ~RDSoundRenderer() = default;

    virtual int AddInput(SSource* input) = 0;
    virtual bool ReplaceInput(SSource* input, int id) = 0;
    virtual bool RemoveInput(int id) = 0;
    virtual bool IsFormatCompatible(const SndFormat& format) = 0;
    virtual bool SetOutputMode(int mode) = 0;
    virtual bool IsOutputModeValid(int mode) = 0;
    virtual int GetOutputMode() = 0;
    virtual void GetVoiceLimits(std::int32_t** limits, std::int32_t* count) = 0;
    virtual SndReal GetLatency() = 0;
    virtual SndReal GetBufferDuration() = 0;
    virtual SndReal GetStreamBufferDuration() = 0;
    virtual int GetNbAudibleVoices() = 0;
    virtual void SetNbAudibleVoices(int voices) = 0;
    virtual int Synchronize() = 0;
    virtual void SetDistanceDefaults(const SndRollOff& rollOff) = 0;
    virtual void SetDopplerFactor(SndReal factor) = 0;
    virtual void EnableListener(const SndListener* listener) = 0;
    virtual void SetListener(const SndListener* listener) = 0;
    virtual void DisableListener() = 0;
    virtual int IsReady() = 0;
    virtual void EndLoading() = 0;
    // Null selects the disabled preset; an unknown effect is reported and answers false.
    virtual bool SetReverbEffect(const std::int32_t* effectId) = 0;
    virtual bool SetProjectSettings(void* settings) = 0;
    // A sample whose data sits in a file of its own: read into memory, then prepared; false, with a report,
    // when the file cannot give it (nothing is kept).
    virtual bool LoadResourceData(const SndResDescriptor& record, SndResource* resource) = 0;
    virtual int Query(int a, int b, int c, int d) = 0;
    // The block holds the sample's data at the descriptor's offset; false, with a report, when a word of
    // the descriptor is out of range or a buffer pair cannot be made (nothing is left behind).
    virtual bool PrepareResource(const SndResDescriptor& record, SndResource* resource, const std::uint8_t* block,
                                 std::uint64_t blockBytes) = 0;
    virtual void ReleaseResourceData(SndResource* resource) = 0;
    // A transfer that fills the resource, then makes its buffer pairs one step at a time; null when
    // memory runs out.
    virtual SndSampleTransfer* CreateTransfer(const SndResDescriptor& source, SndResource* target,
                                              const std::uint8_t* block, std::uint64_t blockBytes) = 0;
    // 2 running, 3 done, 1 failed (the transfer is freed on 3 and 1), 0 for a null or invalid handle.
    virtual std::int32_t StepTransfer(SndSampleTransfer* transfer) = 0;
    virtual bool SetFormat(const SndFormat& format);

    void GetFormat(SndFormat& out) const { out = format; }

    int outputMode = 1;
    int inputCount = 0;
    SndFormat format{};
};

class RDSound3D : public RDSoundRenderer
{
public:
    RDSound3D();
    ~RDSound3D() override;

    static void* operator new(std::size_t size);
    static void operator delete(void* block);
    // The DirectSound object while a renderer exists, else null.
    static IDirectSound8* GetDSObject();

    int AddInput(SSource* input) override;
    bool ReplaceInput(SSource* input, int id) override;
    bool RemoveInput(int id) override;
    bool IsFormatCompatible(const SndFormat& format) override;
    bool SetOutputMode(int mode) override;
    bool IsOutputModeValid(int mode) override;
    int GetOutputMode() override;
    void GetVoiceLimits(std::int32_t** limits, std::int32_t* count) override;
    SndReal GetLatency() override;
    SndReal GetBufferDuration() override;
    SndReal GetStreamBufferDuration() override;
    int GetNbAudibleVoices() override;
    void SetNbAudibleVoices(int voices) override;
    int Synchronize() override;
    void SetDistanceDefaults(const SndRollOff& rollOff) override;
    void SetDopplerFactor(SndReal factor) override;
    void EnableListener(const SndListener* listener) override;
    void SetListener(const SndListener* listener) override;
    void DisableListener() override;
    int IsReady() override;
    void EndLoading() override;
    bool SetReverbEffect(const std::int32_t* effectId) override;
    bool SetProjectSettings(void* settings) override;
    bool LoadResourceData(const SndResDescriptor& record, SndResource* resource) override;
    int Query(int a, int b, int c, int d) override;
    bool PrepareResource(const SndResDescriptor& record, SndResource* resource, const std::uint8_t* block,
                         std::uint64_t blockBytes) override;
    void ReleaseResourceData(SndResource* resource) override;
    SndSampleTransfer* CreateTransfer(const SndResDescriptor& source, SndResource* target,
                                      const std::uint8_t* block, std::uint64_t blockBytes) override;
    std::int32_t StepTransfer(SndSampleTransfer* transfer) override;
    bool SetFormat(const SndFormat& format) override;

    // 0 or -1; on failure nothing of the device is left open.
    int Start(const SndFormat& format, HWND window);
    // Stops the mixing thread, when it runs, and waits for it.
    void StopThread();
    // One run of the latency controller: 1 when it wrote or had nothing to write, 0 when the device failed.
    int MixToolBuffer();
    void PullBlocks(std::uint32_t blocks);
    // The mixing work of one tick (under the tool mutex).
    void MixTick();

    // Renderer voices: a sample played straight from its attack and loop buffers. A handle of a resource
    // with a voice limit stands for a request of the resource's own list.
    // The handle, or SND_C_INVALID_VOICE_HANDLE.
    SndVoiceHandle* StartVoice(SndResource* resource, const SndPar& par, std::int32_t priority,
                               std::int32_t dropWhenQuiet);
    // 1; 0 when the voice is over (the handle is then freed).
    std::int32_t UpdateVoice(SndVoiceHandle* handle, const SndPar& par);
    // 1 while alive; 0 when over (the handle is then freed).
    std::int32_t IsVoicePlaying(SndVoiceHandle* handle);
    // Stops now; frees the voice and the handle.
    void StopVoice(SndVoiceHandle* handle);
    SndReal GetVoiceStatus(SndVoiceHandle* handle);
    void PauseVoice(SndVoiceHandle* handle);
    void ResumeVoice(SndVoiceHandle* handle);

    // The voice, or null (reported when memory runs out).
    RDVoice* CreateVoice(SndResource* resource, const SndPar& par, std::int32_t priority);
    void DestroyVoice(RDVoice* voice);
    std::int32_t IsVoicePlaying(RDVoice* voice);
    std::int32_t UpdateVoice(RDVoice* voice, const SndPar& par);
    SndReal GetVoiceStatus(const RDVoice* voice);
    void PauseVoice(RDVoice* voice);
    std::int32_t ResumeVoice(RDVoice* voice);
    // Plays every prepared voice that is not paused (the frame step).
    void StartPreparedVoices();
    // Switches every voice whose attack has reached its loop point to its loop buffer (the tick).
    void SwitchToLoops();
    void ApplyParams(DSBufferEx* buffer, const SndPar& par, std::uint32_t frequency);
    // A 3-D buffer that plays in hardware gets its EAX room, obstruction and occlusion, when EAX is usable.
    void ApplyBufferEax(DSBufferEx* buffer);
    // The nearest and farthest distances of a 3-D buffer: the sound's own roll-off, else the defaults.
    void SetDistances(DSBufferEx* buffer, const SndPar& par);

    std::int32_t cacheSize = 0;
    int listenerState = -1;
    IDirectSound3DListener8* listener3D = nullptr;
    float defaultMinDistance = 1.0f;
    float defaultMaxDistance = 1e9f;
    IDirectSoundBuffer* primary = nullptr;
    IDirectSoundBuffer* toolBuffer = nullptr;
    IDirectSoundBuffer8* toolBuffer8 = nullptr;
    std::uint32_t ringBytes = 0; // S
    std::uint32_t writePosition = 0;
    std::uint32_t lastWriteCursor = 0;
    std::uint32_t targetLatency = 0;
    std::uint32_t driverStep = 0;
    std::uint32_t tickCounter = 0;
    float smoothedStep = 0.0f;
    float smoothedDeviation = 0.0f;
    std::uint32_t outputLatency = 0;
    SSource* input = nullptr;
    std::uint32_t bytesPerFrame = 0;
    DWORD threadId = 0;
    HANDLE thread = nullptr;
    UINT exitMessage = 0;
    std::uint8_t* ring = nullptr;
    std::uint32_t fillPosition = 0;
    std::uint32_t copyPosition = 0;
    std::uint32_t ringLevel = 0;
    HWND window = nullptr;
    HANDLE mutex = nullptr;
    float bytesPerSecond = 0.0f;
    std::uint32_t frameCounter = 0;
    SndListener listener{};
    float listenerVelocity[3] = {};
    float dopplerFactor = 1.0f;
    SndTimerHandle transitionTimer = SND_C_NO_TIMER;
    SndTimerHandle streamTimer = SND_C_NO_TIMER;
    SndBufferCache* cache = nullptr;
    RDVoice* voiceHead = nullptr;
    RDVoice* voiceTail = nullptr;
    std::int32_t voiceCount = 0;
    char projectName[256] = {};
    // EAX: the dummy listener buffer whose property set carries the listener's environment.
    IDirectSoundBuffer* dummyListener = nullptr;
    IKsPropertySet* eaxListener = nullptr;
    RDEaxEnvironment eax{&RDSound3D::ApplyEaxListener, this};

private:
    static bool ApplyEaxListener(void* context, const EAXLISTENERPROPERTIES& properties);
    bool CreateDummyListener(IDirectSound8* object);
    bool CheckEAXSupport();
    void ReleaseEax();
    // The resource filled from the record with `data`, its sample's bytes (null when streamed); `room` is
    // what the record's data range is checked against. An owned buffer is freed by the release.
    bool PrepareSample(const SndResDescriptor& record, SndResource* resource, const std::uint8_t* data,
                       std::uint64_t room, bool owned);
    SndHwSample* GetPair(SndResource* resource, const SndPar& par);
    void ReleasePair(SndHwSample* pair);
    SndPar VoiceParams(const SndResource* resource, const SndPar& par) const;
    std::int32_t SetUpBuffers(DSBufferEx* attack, DSBufferEx* loop, const SndPar& par, std::int32_t priority,
                              std::uint32_t frequency);
    std::int32_t PlayBuffers(DSBufferEx* attack, DSBufferEx* loop, std::int32_t priority);
    void Unlink(RDVoice* voice);
    void DestroyAllVoices();
    int InitDirectSound();
    void ReleaseDirectSound();
    bool ClearToolBuffer();
};

// The tool buffer's size for an output format: 400 ms rounded down to whole KB, then up to whole frames.
std::uint32_t SND_ToolBufferBytes(const SndFormat& format);

extern "C"
{
std::int32_t SND_CreateRenderer(RDSound3D** out, const SndFormat* format, const SndRendererParams* params);
void SND_DestroyRenderer(RDSound3D** renderer);
void SND_SetSoftware3D(std::int32_t on);
std::int32_t SND_GetSoftware3D();
void SND_SetLegacyMode(std::int32_t on);
std::int32_t SND_GetLegacyMode();
void SND_SetAlgorithm3D(std::int32_t kind);
}


inline SndVoiceHandle* const SND_C_INVALID_VOICE_HANDLE = reinterpret_cast<SndVoiceHandle*>(~std::uintptr_t{0});

// Writes '0' (the platform's digit in event-table names); answers 1.
std::int32_t SND_GetPlatformDigit(char* out);
// The loaded project's name, kept by the renderer; empty without one.
const char* SND_GetProjectName();

// EAX: whether the sound card offers it (reported while DirectSound does not exist), and the switch.
std::int32_t SND_IsEAXUsable();
std::int32_t SND_EnableEAX(std::int32_t on);

// The renderer instance, null while there is none.
RDSound3D* SND_GetRenderer();
// Whether the mixing thread runs (read by the timer thread's ticks and by the manager's step).
bool SND_IsRendererRunning();
// The 3-D algorithm chosen for the 3-D buffers created from now.
GUID SND_GetAlgorithm3D();
// The renderer's output latency in seconds; 0 without a renderer.
SndReal SND_GetRendererLatency();
