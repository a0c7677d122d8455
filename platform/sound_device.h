// The one sound device of the process (internal to the layer). Every sound object adds its buffers to it.
//
// The device renders the mix in periods (default 256 frames) at the output format (the primary buffer's
// format once SetFormat was called; 44100 Hz, 16-bit, stereo before). A period is rendered as the output
// reaches it: for every playing buffer the bytes between the play and the write cursor are those already
// taken into the mix (the caller must not write there), so write - play is one period's worth of that
// buffer's bytes at its current frequency, and both cursors move in whole periods. A one-shot buffer stops
// by itself after its last byte and its cursors go back to 0 (the callers rewind before playing again).
// The device's time is its sink's: under the null sink the layer's media clock (fixed_frames.h), and every
// entry into the device first renders the periods due, so under the fake clock nothing moves until the test
// advances the clock.
//
// One lock guards the device's lists and every buffer's state. It is held only for short work that never
// blocks and never calls out of the layer; the layer takes no other lock after it. Lock() hands out a
// staging copy which the render never reads: Unlock() copies it in under the lock.
#pragma once

#include "platform/audio_sink.h"
#include "platform/dsound.h"
#include "platform/eax.h"
#include "platform/mixer.h"
#include "platform/reverb.h"
#include "platform/sound3d.h"
#include "platform/wavfile.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Which of a 3-D record's settings wait for CommitDeferredSettings.
enum Deferred3D : DWORD
{
    kDeferMode = 1,
    kDeferMin = 2,
    kDeferMax = 4,
    kDeferPosition = 8,
    kDeferVelocity = 16,
    kDeferListener = 32,
    kDeferDoppler = 64,
};

struct ObjectState
{
    bool eax = false;
    Listener3D listener;
    Listener3D deferredListener;
    DWORD deferred = 0;
    EAXLISTENERPROPERTIES eaxListener{};
    bool eaxListenerSet = false;
    bool reverbChanged = false;
    SoundReverb reverb;
    std::vector<float> send; // the reverb input of the period being rendered
    bool reverbActive = false;
};

enum class BufferLocation
{
    None, // a deferred buffer not acquired
    Software,
    Hardware,
};

struct BufferLockRange
{
    BYTE* part1;
    DWORD bytes1;
    BYTE* part2;
    DWORD bytes2;
    DWORD offset;
    DWORD bytes;
};

struct BufferState
{
    ObjectState* owner = nullptr;
    DWORD flags = 0;
    WAVEFORMATEX format{};
    DWORD bytes = 0;
    DWORD frames = 0;
    GUID algorithm{};
    std::vector<BYTE> memory;  // what the render reads
    std::vector<BYTE> staging; // what Lock hands out
    std::vector<BufferLockRange> locks;

    bool playing = false;
    bool looping = false;
    bool fresh = true; // no gain ramp into the first period after Play
    bool lost = false;
    bool loseNextLock = false;
    HRESULT failNextPosition = DS_OK;
    BufferLocation location = BufferLocation::None;

    LONG volume = 0;
    LONG pan = 0;
    DWORD frequency = 0;
    std::uint64_t position = 0; // next frame to mix, 32.32
    DWORD playCursor = 0;
    DWORD writeCursor = 0;
    float lastLeft = 0;
    float lastRight = 0;
    float lastSend = 0;

    Source3D source;
    Source3D deferredSource;
    DWORD deferred = 0;

    LONG room = 0;
    EAXOBSTRUCTIONPROPERTIES obstruction{0, 0.0f};
    EAXOCCLUSIONPROPERTIES occlusion{0, 0.25f, 1.5f, 1.0f};

    bool Is3D() const { return (flags & DSBCAPS_CTRL3D) != 0; }
    DWORD BlockAlign() const { return format.nBlockAlign; }
};

class SoundDevice
{
public:
    // Adds a user (an object); the first one creates the device and opens its sink. DSERR_NODRIVER when
    // the sink cannot open.
    static HRESULT AddUser(SoundDevice** device);
    // Removes a user; the last one closes the sink and destroys the device. Not under the lock.
    static void RemoveUser();
    // The device while one exists (test control); the caller then enters it.
    static SoundDevice* Current();

    // Takes the lock and renders what the sink says is due.
    std::unique_lock<std::mutex> Enter();
    // Enters the device, if one exists, for what its sink says is due (not under the lock).
    static void CatchUpCurrent();

    // With the lock held:
    void AddObject(ObjectState* object);
    void RemoveObject(ObjectState* object);
    void AddBuffer(BufferState* buffer);
    void RemoveBuffer(BufferState* buffer);
    const OutputFormat& Format() const { return m_format; }
    void SetFormat(const OutputFormat& format);
    std::uint32_t PeriodFrames() const { return m_period; }
    void SetPeriod(std::uint32_t frames);
    std::uint64_t RenderedPeriods() const { return m_renderedPeriods; }
    void RenderPeriod();
    // Rendered frames the sink has not taken yet.
    std::uint32_t PendingFrames() const { return static_cast<std::uint32_t>(m_pending.size() / m_format.channels); }
    // The sink takes `frames` rendered frames (copied to `out` unless null): dump and capture see them.
    void Consume(std::int16_t* out, std::uint32_t frames);
    // A hardware 3-D voice, when the test-controlled limit leaves one.
    bool TakeHardwareVoice();
    void ReturnHardwareVoice();
    // Stops a buffer (and frees the location of a deferred one).
    void StopBuffer(BufferState& buffer);
    AudioSink& Sink() { return *m_sink; }

    void SetCapture(bool on);
    const std::vector<std::int16_t>& Captured() const { return m_captured; }

private:
    SoundDevice() = default;
    void MixBuffer(BufferState& buffer, std::uint32_t count);
    void OpenDump();

    std::mutex m_lock;
    std::unique_ptr<AudioSink> m_sink;
    OutputFormat m_format;
    std::uint32_t m_period = 256;
    std::uint64_t m_renderedPeriods = 0;
    std::vector<ObjectState*> m_objects;
    std::vector<BufferState*> m_buffers;
    std::vector<float> m_accumulator;
    std::vector<std::int16_t> m_pending;
    int m_hardwareVoices = 0;
    bool m_reverbOn = true;
    bool m_capture = false;
    std::vector<std::int16_t> m_captured;
    WavWriter m_dump;
    std::string m_dumpPath;
};

// The process-wide test settings the device and its objects read (set through platform/sound_control.h).
// Atomics: read under the device lock and outside it, and the layer takes no lock after its own.
struct SoundTestSettings
{
    std::atomic<std::uint32_t> period{256};
    std::atomic<int> hardwareVoiceLimit{-1};
    std::atomic<int> failCreateCount{0};
    std::atomic<HRESULT> failCreateResult{DSERR_ALLOCATED};
    std::atomic<bool> eaxRuntime{true};
    std::atomic<int> failBufferCountdown{0};
    std::atomic<HRESULT> failBufferResult{DSERR_OUTOFMEMORY};
};
SoundTestSettings& PLAT_SoundTestSettings();
