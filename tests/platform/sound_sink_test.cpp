#include "platform/audio_sink.h"
#include "platform/dsound.h"
#include "platform/sound_control.h"

#include "tests/support/audio_analysis.h"
#include "tests/support/environment_scope.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace sound_sink_test
{
TEST(SoundNullSink, TheDumpHoldsTheMixInTheRightFrames)
{
    TempDir folder;
    const std::string path = (folder.Path() / "mix.wav").string();
    EnvironmentScope dump("TVM_AUDIO_DUMP", path);
    SoundScope scope;
    IDirectSound8* object = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &object, nullptr), DS_OK);
    IDirectSoundBuffer8* tone = SoundMakeBuffer(object, 0, SoundPcmFormat(44100, 1, 16), 44100 * 2);
    SoundFill(tone, AudioSine(440, 44100, 44100, 0.5));

    scope.AdvanceFrames(256 * 10); // ten periods of silence
    ASSERT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    scope.AdvanceFrames(256 * 190); // 1.1 s in all: the header has been rewritten once
    DWORD status = 0;
    ASSERT_EQ(tone->GetStatus(&status), DS_OK); // renders what is due

    AudioWav partial;
    ASSERT_TRUE(AudioReadWav(path, &partial));
    EXPECT_GE(partial.declaredDataBytes, 44100u * 4);

    scope.AdvanceFrames(256 * 100);
    tone->Release();
    object->Release(); // the last object closes the device and the dump

    AudioWav wav;
    ASSERT_TRUE(AudioReadWav(path, &wav));
    EXPECT_EQ(wav.rate, 44100u);
    EXPECT_EQ(wav.channels, 2u);
    EXPECT_EQ(wav.declaredDataBytes, 256u * 300 * 4);
    ASSERT_EQ(wav.samples.size(), 256u * 300 * 2);
    const std::vector<float> left = AudioChannel(wav.samples, 2, 0);
    // The sine's first sample is 0, its second is not.
    EXPECT_EQ(AudioFirstSound(left), 256 * 10 + 1);
    EXPECT_NEAR(AudioToneLevel(left, 256 * 10, 44100, 440, 44100), 16384, 100);
}

// The device says why it has no output to the failure hook, in the words of the start-up check.
TEST(SoundNullSink, AnUnknownSinkMeansNoDriverAndSaysWhy)
{
    EnvironmentScope sink("TVM_AUDIO", "nonexistent");
    SoundScope scope;
    static std::vector<std::string> causes;
    causes.clear();
    PLAT_SetSoundOutputFailureHook([](const char* cause) { causes.push_back(cause); });
    std::string problem;
    EXPECT_FALSE(PLAT_CheckAudioChoice(&problem));
    EXPECT_EQ(problem, "TVM_AUDIO=\"nonexistent\" is not an audio output (available: null)");
    IDirectSound8* object = reinterpret_cast<IDirectSound8*>(1);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &object, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(object, nullptr);
    PLAT_SetSoundOutputFailureHook(nullptr);
    EXPECT_EQ(causes, std::vector<std::string>{problem});
    EnvironmentScope known("TVM_AUDIO", "null");
    EXPECT_TRUE(PLAT_CheckAudioChoice(&problem));
}

} // namespace sound_sink_test
