// Builders for the sound device's tests: formats, buffers filled with given samples, and a scope that puts
// the device's test controls back and runs it on the fake clock.
#pragma once

#include "platform/dsound.h"
#include "platform/eax.h"
#include "tests/support/fake_clock.h"

#include <cstdint>
#include <vector>

WAVEFORMATEX SoundPcmFormat(DWORD rate, WORD channels, WORD bits);
// A secondary buffer of the object (asserts creation succeeded); bytes 0 = the data's size.
IDirectSoundBuffer8* SoundMakeBuffer(IDirectSound8* object, DWORD flags, const WAVEFORMATEX& format, DWORD bytes,
                                     const GUID& algorithm = GUID_NULL);
// Copies bytes into the buffer from offset 0 through Lock/Unlock (asserts both succeed).
void SoundFill(IDirectSoundBuffer* buffer, const void* data, DWORD bytes);
void SoundFill(IDirectSoundBuffer* buffer, const std::vector<std::int16_t>& samples);
template <typename Interface> Interface* SoundQuery(IUnknown* from, const IID& iid)
{
    void* out = nullptr;
    return SUCCEEDED(from->QueryInterface(iid, &out)) ? static_cast<Interface*>(out) : nullptr;
}

// The fake clock on and the sound controls at their defaults, for the life of the scope.
class SoundScope
{
public:
    SoundScope();
    ~SoundScope();
    SoundScope(const SoundScope&) = delete;
    SoundScope& operator=(const SoundScope&) = delete;

    FakeClockScope& Clock() { return m_clock; }
    // Advances the clock by whole output frames at 44100 Hz (or the rate given).
    void AdvanceFrames(std::uint64_t frames, std::uint32_t rate = 44100);

private:
    FakeClockScope m_clock;
};
