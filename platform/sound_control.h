// Test control of the sound device. Settings persist until PLAT_SoundResetControls; the device itself
// exists while any sound object does.
#pragma once

#include "platform/dsound.h"
#include "platform/eax.h"

#include <cstdint>
#include <vector>

// Refusals (every failing answer of a sound call, by the call's name, e.g. "SetVolume"); null = all calls.
int PLAT_SoundRefusals(const char* call = nullptr);
void PLAT_SoundResetRefusals();

// Puts every setting below back to its default (and the refusal counts to 0).
void PLAT_SoundResetControls();
// Frames per period (default 256); applies from the next period.
void PLAT_SoundSetPeriod(std::uint32_t frames);
// Hardware 3-D voices (default -1: no limit).
void PLAT_SoundSetHardwareVoiceLimit(int voices);
// The next `count` creations (DirectSoundCreate8 or the EAX entry) fail with `result`.
void PLAT_SoundFailCreate(int count, HRESULT result = DSERR_ALLOCATED);
// Without the EAX runtime its entry fails (EAX is off for this run).
void PLAT_SoundSetEaxRuntime(bool present);
// The k-th CreateSoundBuffer from now (1 = the next one) fails with `result`.
void PLAT_SoundFailCreateBuffer(int k, HRESULT result = DSERR_OUTOFMEMORY);
// The buffer's next Lock answers DSERR_BUFFERLOST and leaves it lost until Restore.
void PLAT_SoundLoseBuffer(IDirectSoundBuffer* buffer);
// The buffer's next GetCurrentPosition fails with `result`.
void PLAT_SoundFailGetPosition(IDirectSoundBuffer* buffer, HRESULT result = DSERR_GENERIC);
// The null sink takes nothing for the next `milliseconds` of its clock, then catches up at once (the SDL
// sink's clock is SDL's: it ignores this).
void PLAT_SoundStallSink(std::uint32_t milliseconds);

// Output capture: from Begin, every frame the sink takes is kept (interleaved 16-bit samples at the
// output format). Captured() renders what is due first.
void PLAT_SoundCaptureBegin();
std::vector<std::int16_t> PLAT_SoundCaptured();
void PLAT_SoundCaptureEnd();
// The output format (rate, channels) of the device; 0 rate when there is no device.
void PLAT_SoundOutputFormat(std::uint32_t* rate, std::uint16_t* channels);

struct PLAT_SoundBufferState
{
    DWORD flags; // creation flags
    DWORD bytes; // buffer size
    WAVEFORMATEX format;
    bool playing;
    bool looping;
    bool lost;
    bool hardware; // located in hardware now
    bool software; // located in software now
    LONG volume;
    LONG pan;
    DWORD frequency; // 0 = the format's own
    DWORD play;      // cursors, bytes
    DWORD write;
    GUID algorithm;
    DWORD mode; // 3-D settings in effect
    float minDistance;
    float maxDistance;
    D3DVECTOR position;
    D3DVECTOR velocity;
    LONG room; // EAX blocks as last set
    EAXOBSTRUCTIONPROPERTIES obstruction;
    EAXOCCLUSIONPROPERTIES occlusion;
};
// False when the interface is not a secondary buffer of this layer.
bool PLAT_SoundGetBufferState(IDirectSoundBuffer* buffer, PLAT_SoundBufferState* state);
// The object's EAX listener block as last set; false when it never was (or the object has no EAX).
bool PLAT_SoundGetEaxListener(IDirectSound8* object, EAXLISTENERPROPERTIES* properties);
