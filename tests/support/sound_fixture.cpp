/*
 * Makes sound buffers, fills them with samples and moves the fake clock by frame counts. A test
 * holds a SoundScope, makes a format and a buffer from it, fills the buffer, then advances time.
 */
#include "tests/support/sound_fixture.h"

#include "platform/sound_control.h"

#include <gtest/gtest.h>

#include <cstring>

WAVEFORMATEX SoundPcmFormat(DWORD rate, WORD channels, WORD bits)
{
    // Bytes per frame: 2 channels of 16 bits give 4, and 44100 Hz then makes 176400 bytes a
    // second.
    const WORD align = static_cast<WORD>(channels * bits / 8);
    return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

IDirectSoundBuffer8* SoundMakeBuffer(IDirectSound8* object, DWORD flags, const WAVEFORMATEX& format, DWORD bytes,
                                     const GUID& algorithm)
{
    WAVEFORMATEX copy = format;
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), flags, bytes, 0, &copy, algorithm};
    IDirectSoundBuffer* buffer = nullptr;
    const HRESULT result = object->CreateSoundBuffer(&description, &buffer, nullptr);
    EXPECT_TRUE(SUCCEEDED(result)) << std::hex << result;
    if (!buffer)
    {
        return nullptr;
    }
    IDirectSoundBuffer8* buffer8 = SoundQuery<IDirectSoundBuffer8>(buffer, IID_IDirectSoundBuffer8);
    // The query took a reference of its own, so this drops only the first one; the caller releases
    // the returned buffer.
    buffer->Release();
    return buffer8;
}

void SoundFill(IDirectSoundBuffer* buffer, const void* data, DWORD bytes)
{
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    ASSERT_EQ(buffer->Lock(0, bytes, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    // A lock from offset 0 should not wrap, so one part must hold all the bytes before the copy.
    ASSERT_EQ(bytes1, bytes);
    std::memcpy(part1, data, bytes);
    ASSERT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);
}

void SoundFill(IDirectSoundBuffer* buffer, const std::vector<std::int16_t>& samples)
{
    SoundFill(buffer, samples.data(), static_cast<DWORD>(samples.size() * sizeof(std::int16_t)));
}

SoundScope::SoundScope()
{
    PLAT_SoundResetControls();
}

SoundScope::~SoundScope()
{
    PLAT_SoundResetControls();
}

// One frame at 44100 Hz is about 22675.7 ns and advances the clock by 22676.
void SoundScope::AdvanceFrames(std::uint64_t frames, std::uint32_t rate)
{
    // Rounded up to the nanosecond, so the last frame has been reached.
    m_clock.Advance((frames * 1000000000 + rate - 1) / rate);
}
