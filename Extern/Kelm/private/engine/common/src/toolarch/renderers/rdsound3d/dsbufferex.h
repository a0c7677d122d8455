// One DirectSound secondary buffer with its 3-D interface, and the write that copies sample data into a
// buffer a slice at a time so that loading interleaves with the game.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdeax.h"
#include "platform/dsound.h"

#include <cstdint>

struct DSBufferWrite;

class DSBufferEx
{
public:
    DSBufferEx() = default;
    virtual ~DSBufferEx();
    DSBufferEx(const DSBufferEx&) = delete;
    DSBufferEx& operator=(const DSBufferEx&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    // Takes the buffer's interfaces from the created one (the caller releases its own reference).
    bool Attach(IDirectSoundBuffer* created, std::int32_t is3D, std::int32_t eaxUsable);
    void SetMode3D(std::int32_t on);

    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
    HRESULT SetPan(LONG pan);
    HRESULT SetVolume(LONG volume);
    HRESULT SetFrequency(DWORD frequency);
    HRESULT SetCurrentPosition(DWORD position);
    HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write);
    HRESULT Stop();
    HRESULT AcquireResources(DWORD flags, DWORD effectCount, LPDWORD results);
    HRESULT GetStatus(LPDWORD status);
    HRESULT GetCaps(LPDSBCAPS caps);

    // The buffer's EAX room: full when its sample asks for reverb, else muted. False without the EAX interface
    // or when the device refuses it.
    bool SetRoom();
    // Sends the obstruction and occlusion when forced or when either changed; 1 when both were taken (the
    // changed flags are then cleared), 0 otherwise.
    std::int32_t ApplyObstructionOcclusion(std::int32_t force);

    // A write of bytes from data into the buffer from offset 0; SND_C_INVALID_WRITE with a report when
    // memory runs out.
    DSBufferWrite* CreateWrite(const void* data, std::uint32_t bytes);
    // One step; a finished write (not busy) is freed.
    static std::int32_t StepWrite(DSBufferWrite* write);
    // Gives up a write that is still busy: unlocks what it locked and frees it.
    static void AbortWrite(DSBufferWrite* write);

    std::int32_t is3D = 0;
    std::int32_t mode3D = 0;
    std::int32_t reverb = 0;
    IDirectSoundBuffer8* buffer = nullptr;
    IDirectSound3DBuffer8* buffer3D = nullptr;
    IKsPropertySet* eaxBuffer = nullptr;
    SndEaxBufferState eaxState{};

private:
    void ReleaseAll();
};

// A PCM format of the given shape.
WAVEFORMATEX SND_PcmWaveFormat(std::uint32_t channels, std::uint32_t frequency, std::uint32_t bits);

// Write states.
inline constexpr std::int32_t SND_C_WRITE_UNLOCKED = 0;
inline constexpr std::int32_t SND_C_WRITE_COPYING = 1;
inline constexpr std::int32_t SND_C_WRITE_COPIED = 2;
inline constexpr std::int32_t SND_C_WRITE_FAILED = 3;
inline constexpr std::int32_t SND_C_WRITE_DONE = 4;

// Step results.
inline constexpr std::int32_t SND_C_STEP_INVALID = 0;
inline constexpr std::int32_t SND_C_STEP_FAILED = 1;
inline constexpr std::int32_t SND_C_STEP_BUSY = 2;
inline constexpr std::int32_t SND_C_STEP_DONE = 3;

inline DSBufferWrite* const SND_C_INVALID_WRITE = reinterpret_cast<DSBufferWrite*>(~std::uintptr_t{0});
// Bytes copied per step at most.
inline constexpr std::uint32_t SND_C_WRITE_SLICE = 66688;
