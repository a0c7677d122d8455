/*
 * Checks generated PCM by measuring it: the bytes are turned back into 16-bit samples, split into
 * channels and analysed for tone level, RMS and first sound. Levels are divided by 32767 so that
 * they compare with the amplitude given to the generator. The last test covers the descriptor
 * writer, its refusal of bad word offsets and its byte order.
 */
#include "tools/sound/sounddata.h"
#include "tools/sound/sounddescriptor.h"

#include "tests/support/audio_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sounddata_test
{
using namespace tvm_tools;

// Joins little-endian byte pairs; the cast gives the sign, so 0x00 0x80 becomes -32768. An odd
// last byte would be dropped.
std::vector<std::int16_t> Samples16(const std::vector<uint8_t>& bytes)
{
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return samples;
}

// 8-bit PCM is unsigned with silence at 128. Scaling by 256 brings it to the 16-bit range: 0
// becomes -32768, 128 becomes 0 and 255 becomes 32512, so one set of limits serves both widths.
std::vector<std::int16_t> Samples8(const std::vector<uint8_t>& bytes)
{
    std::vector<std::int16_t> samples(bytes.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        samples[i] = static_cast<std::int16_t>((bytes[i] - 128) * 256);
    }
    return samples;
}

TEST(SoundData, TonesHaveTheirFrequencyAndLevelInEveryForm)
{
    for (const std::uint32_t bits : {16u, 8u})
    {
        for (const std::uint32_t channels : {1u, 2u})
        {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << channels << " channels");
            const SoundPcm pcm{22050, channels, bits};
            // One second of sound, so 440 Hz and 880 Hz both fit a whole number of cycles into the
            // measured window.
            const std::vector<uint8_t> bytes = SoundTone(pcm, 440.0, 0.5, 22050);
            ASSERT_EQ(bytes.size(), std::size_t{22050} * channels * bits / 8);
            const std::vector<std::int16_t> samples = bits == 16 ? Samples16(bytes) : Samples8(bytes);
            for (std::uint32_t c = 0; c < channels; ++c)
            {
                const std::vector<float> channel =
                    AudioChannel(samples, static_cast<int>(channels), static_cast<int>(c));
                EXPECT_NEAR(AudioToneLevel(channel, 0, 22050, 440.0, 22050.0) / 32767.0, 0.5, 0.01);
                EXPECT_LT(AudioToneLevel(channel, 0, 22050, 880.0, 22050.0) / 32767.0, 0.01);
            }
        }
    }
}

TEST(SoundData, NoiseClickAndSweep)
{
    const SoundPcm pcm{44100, 1, 16};
    const std::vector<float> noise = AudioChannel(Samples16(SoundNoise(pcm, 0.25, 44100, 9)), 1, 0);
    // Uniform noise of peak 0.25: its RMS is 0.25 / sqrt(3).
    EXPECT_NEAR(AudioRms(noise, 0, noise.size()) / 32767.0, 0.25 / std::sqrt(3.0), 0.01);
    // Equal arguments must give equal bytes, or files built from noise could not be compared.
    EXPECT_EQ(SoundNoise(pcm, 0.25, 100, 9), SoundNoise(pcm, 0.25, 100, 9));

    const std::vector<float> click = AudioChannel(Samples16(SoundClick(pcm, 1.0, 1000, 300)), 1, 0);
    EXPECT_EQ(AudioFirstSound(click, 0.5f * 32767), 300);
    // The click is a single frame: the 699 frames from 301 to the end at 1000 are exactly zero.
    EXPECT_EQ(AudioRms(click, 301, 699), 0.0);

    const std::vector<float> sweep = AudioChannel(Samples16(SoundSweep(pcm, 200.0, 2000.0, 0.5, 44100)), 1, 0);
    // The windows are the first and last 2205 frames, 0.05 seconds each; 41895 + 2205 = 44100. The
    // start must lie nearer 200 Hz and the end nearer 2000 Hz.
    EXPECT_GT(AudioToneLevel(sweep, 0, 2205, 200.0, 44100.0), AudioToneLevel(sweep, 0, 2205, 2000.0, 44100.0));
    EXPECT_GT(AudioToneLevel(sweep, 41895, 2205, 2000.0, 44100.0), AudioToneLevel(sweep, 41895, 2205, 200.0, 44100.0));
}

TEST(SoundDescriptor, WordsOutsideTheDescriptorAreRefused)
{
    EXPECT_THROW(WriteSoundDescriptor(1, 8, 0, 0, {{132, 1}}), std::out_of_range);
    // 26 is refused because it is not a multiple of 4.
    EXPECT_THROW(WriteSoundDescriptor(1, 8, 0, 0, {{26, 1}}), std::out_of_range);
    const std::vector<uint8_t> silence = WriteSoundDescriptor(0x00020001, 8, 0, 0, {{24, 0x00018000}});
    ASSERT_EQ(silence.size(), kSoundDescriptorSize);
    EXPECT_EQ(silence[4], 8);
    // 0x00018000 at offset 24 is stored as 00 80 01 00, so bytes 25 and 26 are the ones that are
    // not zero.
    EXPECT_EQ(silence[26], 0x01);
    EXPECT_EQ(silence[25], 0x80);
}

} // namespace sounddata_test
