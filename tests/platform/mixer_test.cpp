/*
 * Measures what the sound mixer puts out: buffers get known samples, play in a loop, and the
 * captured output is compared with the level, pitch or exact value that the settings call for. The
 * fixture creates the sound object and starts the capture; a test makes buffers, plays them, moves
 * time on with m_scope.AdvanceFrames and then reads the captured samples. Beginning the capture
 * again discards the earlier samples, which lets a test compare two stages.
 */
#include "platform/dsound.h"
#include "platform/sound_control.h"

#include "tests/support/audio_analysis.h"
#include "tests/support/sound_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mixer_test
{
// DirectSound accepts volume, pan and frequency changes on a buffer made with the matching flags.
constexpr DWORD kAll2D = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
constexpr double kRate = 44100.0;
constexpr size_t kSecond = 44100;

class SoundMixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(DirectSoundCreate8(nullptr, &m_object, nullptr), DS_OK);
        PLAT_SoundCaptureBegin();
    }
    void TearDown() override
    {
        // Holds a test to zero refusals even when its own checks have passed.
        EXPECT_EQ(PLAT_SoundRefusals(), 0);
        // Buffers in this list are released here, so a test must not release what Loop gave it.
        for (IDirectSoundBuffer8* buffer : m_buffers)
        {
            buffer->Release();
        }
        m_object->Release();
    }

    // A looping 16-bit buffer holding the samples, playing.
    IDirectSoundBuffer8* Loop(const std::vector<std::int16_t>& samples, DWORD rate = 44100, WORD channels = 1)
    {
        // Two bytes a sample. Stereo data is interleaved, so 500 frames are 1000 samples and 2000
        // bytes.
        const DWORD bytes = static_cast<DWORD>(samples.size() * 2);
        IDirectSoundBuffer8* buffer = SoundMakeBuffer(m_object, kAll2D, SoundPcmFormat(rate, channels, 16), bytes);
        SoundFill(buffer, samples);
        m_buffers.push_back(buffer);
        return buffer;
    }

    // Splits the capture as two channels, so it does not suit the test that switches the output to
    // mono.
    std::vector<float> Side(int channel) { return AudioChannel(PLAT_SoundCaptured(), 2, channel); }

    SoundScope m_scope;
    IDirectSound8* m_object = nullptr;
    std::vector<IDirectSoundBuffer8*> m_buffers;
};

TEST_F(SoundMixTest, VolumeMinus600IsSixDecibelsDown)
{
    IDirectSoundBuffer8* tone = Loop(AudioSine(1000, kRate, kSecond));
    // Volume is in hundredths of a decibel, so -600 is -6 dB, about half the amplitude.
    ASSERT_EQ(tone->SetVolume(-600), DS_OK);
    ASSERT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    m_scope.AdvanceFrames(kSecond / 2);
    const std::vector<float> left = Side(0);
    const double level = AudioToneLevel(left, 0, 22050, 1000, kRate);
    EXPECT_NEAR(AudioDecibels(level, 32767), -6.0, 0.05);
}

TEST_F(SoundMixTest, PanFullyLeftSilencesTheRight)
{
    IDirectSoundBuffer8* tone = Loop(AudioSine(1000, kRate, kSecond));
    // This is the far left end of the pan range: the left side keeps its level and the right must
    // be exactly zero.
    ASSERT_EQ(tone->SetPan(-10000), DS_OK);
    ASSERT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    m_scope.AdvanceFrames(4096);
    EXPECT_EQ(AudioRms(Side(1), 0, 4096), 0.0);
    EXPECT_NEAR(AudioToneLevel(Side(0), 0, 4096, 1000, kRate), 32767, 200);
}

TEST_F(SoundMixTest, TwiceTheFrequencyDoublesThePitch)
{
    IDirectSoundBuffer8* tone = Loop(AudioSine(1000, kRate, kSecond));
    // The samples were made for 44100 Hz, so at 88200 they are read twice as fast and 1000 Hz
    // comes out as 2000.
    ASSERT_EQ(tone->SetFrequency(88200), DS_OK);
    ASSERT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    m_scope.AdvanceFrames(8192);
    const std::vector<float> left = Side(0);
    EXPECT_NEAR(AudioToneLevel(left, 0, 8192, 2000, kRate), 32767, 400);
    EXPECT_LT(AudioToneLevel(left, 0, 8192, 1000, kRate), 300);
}

TEST_F(SoundMixTest, EightAndSixteenBitDataOfOneWaveMixAlike)
{
    std::vector<BYTE> eight(4410);
    std::vector<std::int16_t> sixteen(4410);
    for (size_t i = 0; i < eight.size(); ++i)
    {
        // Unsigned 8-bit sound has its silence at 128, and an amplitude of 120 keeps the values
        // between 8 and 248.
        eight[i] = static_cast<BYTE>(128 + std::lrint(120 * std::sin(i * 0.05)));
        // Built from the rounded 8-bit value, so both buffers hold the same wave, 248 becoming
        // 30720, and the outputs can be compared for equality.
        sixteen[i] = static_cast<std::int16_t>((eight[i] - 128) * 256);
    }
    IDirectSoundBuffer8* wide = Loop(sixteen);
    ASSERT_EQ(wide->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    m_scope.AdvanceFrames(2048);
    const std::vector<float> fromSixteen = Side(0);
    // Silences the first buffer so that the second capture holds the 8-bit one alone.
    ASSERT_EQ(wide->Stop(), DS_OK);

    PLAT_SoundCaptureBegin();
    IDirectSoundBuffer8* narrow = SoundMakeBuffer(m_object, kAll2D, SoundPcmFormat(44100, 1, 8), 4410);
    m_buffers.push_back(narrow);
    SoundFill(narrow, eight.data(), 4410);
    ASSERT_EQ(narrow->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    m_scope.AdvanceFrames(2048);
    EXPECT_EQ(Side(0), fromSixteen);
}

TEST_F(SoundMixTest, ALoopHasNoStepAtItsWrap)
{
    // 441 frames hold exactly ten cycles of 1 kHz: the wrap continues the wave.
    IDirectSoundBuffer8* tone = Loop(AudioSine(1000, kRate, 441));
    ASSERT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    m_scope.AdvanceFrames(4096);
    // Neighbouring samples of a sine differ by at most 2A sin(pi f / rate), here about 4665. The
    // 4096 frames pass the wrap nine times, and a break there could exceed that.
    const float steepest = 32767.0f * 2.0f * std::sin(3.14159265f * 1000.0f / 44100.0f);
    EXPECT_LE(AudioLargestStep(Side(0), 0, 4096), steepest + 2.0f);
}

TEST_F(SoundMixTest, TwoFullScaleBuffersSaturate)
{
    IDirectSoundBuffer8* a = Loop(std::vector<std::int16_t>(1000, 30000));
    IDirectSoundBuffer8* b = Loop(std::vector<std::int16_t>(1000, 30000));
    IDirectSoundBuffer8* c = Loop(std::vector<std::int16_t>(1000, -30000));
    IDirectSoundBuffer8* d = Loop(std::vector<std::int16_t>(1000, -30000));
    ASSERT_EQ(a->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The sum of 60000 does not fit 16 bits and must stop at 32767; wrapping around would give
    // -5536. The negative pair must stop at -32768.
    m_scope.AdvanceFrames(256);
    for (float sample : Side(0))
    {
        ASSERT_EQ(sample, 32767.0f);
    }
    ASSERT_EQ(a->Stop(), DS_OK);
    ASSERT_EQ(b->Stop(), DS_OK);
    PLAT_SoundCaptureBegin();
    ASSERT_EQ(c->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(d->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    m_scope.AdvanceFrames(256);
    for (float sample : Side(1))
    {
        ASSERT_EQ(sample, -32768.0f);
    }
}

TEST_F(SoundMixTest, AVolumeStepIsRampedOverOnePeriod)
{
    IDirectSoundBuffer8* level = Loop(std::vector<std::int16_t>(1000, 16000));
    ASSERT_EQ(level->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Two whole periods of 256 frames, so the volume change falls on a period boundary.
    m_scope.AdvanceFrames(512);
    ASSERT_EQ(level->SetVolume(-600), DS_OK);
    m_scope.AdvanceFrames(512);
    const std::vector<float> left = Side(0);
    ASSERT_EQ(left.size(), 1024u);
    EXPECT_EQ(left[511], 16000.0f);
    // The change spreads over the 256 frames of the next period, then holds.
    EXPECT_LE(AudioLargestStep(left, 500, 300), 16000.0f * 0.5f / 256.0f + 1.0f);
    // The factor is 10 to the power -600/2000, about 0.501, which brings 16000 to about 8019.
    // Frame 767 is the last of the ramp that starts at 512, and frame 1023 shows the level held.
    EXPECT_NEAR(left[767], 16000.0f * std::pow(10.0f, -0.3f), 1.0f);
    EXPECT_NEAR(left[1023], 16000.0f * std::pow(10.0f, -0.3f), 1.0f);
}

TEST_F(SoundMixTest, StereoBufferKeepsItsSides)
{
    std::vector<std::int16_t> frames;
    for (int i = 0; i < 500; ++i)
    {
        frames.push_back(1000);
        frames.push_back(-2000);
    }
    IDirectSoundBuffer8* stereo = Loop(frames, 44100, 2);
    ASSERT_EQ(stereo->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    m_scope.AdvanceFrames(256);
    EXPECT_EQ(Side(0)[100], 1000.0f);
    EXPECT_EQ(Side(1)[100], -2000.0f);
}
TEST_F(SoundMixTest, ThePrimaryFormatSetsTheOutput)
{
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr, GUID_NULL};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(m_object->CreateSoundBuffer(&description, &primary, nullptr), DS_OK);
    const WAVEFORMATEX mono = SoundPcmFormat(22050, 1, 16);
    ASSERT_EQ(primary->SetFormat(&mono), DS_OK);
    // Restarted after the format change, so the capture holds mono output alone.
    PLAT_SoundCaptureBegin();
    // At the output's own rate a buffer comes out sample for sample.
    const std::vector<std::int16_t> tone = AudioSine(700, 22050, 2205);
    IDirectSoundBuffer8* buffer = Loop(tone, 22050);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    m_scope.AdvanceFrames(1024, 22050);
    const std::vector<std::int16_t> out = PLAT_SoundCaptured();
    // One sample a frame, since the output is now mono.
    ASSERT_EQ(out.size(), 1024u);
    // The tone is 2205 samples long, so 1024 frames do not reach its wrap.
    EXPECT_TRUE(std::equal(out.begin(), out.end(), tone.begin()));
    DWORD play = 0;
    DWORD write = 0;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    // The write position is one period of 256 frames ahead of the play position, at 2 bytes a
    // frame.
    EXPECT_EQ(write - play, 256u * 2);
    primary->Release();
}

} // namespace mixer_test
