#include "platform/dsound.h"
#include "platform/sound_control.h"

#include "tests/support/audio_analysis.h"
#include "tests/support/environment_scope.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace sdl_audio_test
{
std::vector<std::int16_t> RawSamples(const std::string& path)
{
    const std::string bytes = TEST_ReadFile(path);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// SDL's "disk" driver writes what the callback gave it: the same samples the dump recorded.
TEST(SdlAudioSink, TheDiskDriverGetsTheSamplesOfTheDump)
{
    TempDir folder;
    const std::string disk = (folder.Path() / "disk.raw").string();
    const std::string dump = (folder.Path() / "dump.wav").string();
    EnvironmentScope sink("TVM_AUDIO", "sdl");
    EnvironmentScope driver("SDL_AUDIODRIVER", "disk");
    EnvironmentScope diskFile("SDL_DISKAUDIOFILE", disk);
    EnvironmentScope dumpFile("TVM_AUDIO_DUMP", dump);
    PLAT_SoundResetControls();
    IDirectSound8* object = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &object, nullptr), DS_OK);
    IDirectSoundBuffer8* tone = SoundMakeBuffer(object, 0, SoundPcmFormat(44100, 1, 16), 44100 * 2);
    SoundFill(tone, AudioSine(440, 44100, 44100, 0.5));
    ASSERT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The disk driver consumes in real time; wait until a good part of a second has gone through.
    for (int i = 0; i < 400; ++i)
    {
        DWORD play = 0;
        DWORD write = 0;
        ASSERT_EQ(tone->GetCurrentPosition(&play, &write), DS_OK);
        if (play > 30000)
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    tone->Release();
    object->Release();

    AudioWav wav;
    ASSERT_TRUE(AudioReadWav(dump, &wav));
    const std::vector<std::int16_t> written = RawSamples(disk);
    ASSERT_GT(wav.samples.size(), 20000u);
    // Both begin in silence; the first sample of the tone lines them up (the sink may have pulled a
    // period before the dump opened).
    const auto firstWritten = std::find_if(written.begin(), written.end(), [](std::int16_t v) { return v != 0; });
    const auto firstDumped =
        std::find_if(wav.samples.begin(), wav.samples.end(), [](std::int16_t v) { return v != 0; });
    ASSERT_NE(firstWritten, written.end());
    ASSERT_NE(firstDumped, wav.samples.end());
    const auto common = std::min(written.end() - firstWritten, wav.samples.end() - firstDumped);
    // At the close SDL may drop what its last callbacks produced before the driver wrote it.
    EXPECT_GE(common + 8 * 1024, wav.samples.end() - firstDumped)
        << written.size() << " written, " << wav.samples.size() << " dumped";
    EXPECT_TRUE(std::equal(firstWritten, firstWritten + common, firstDumped));
    const std::vector<float> left = AudioChannel(wav.samples, 2, 0);
    const long first = AudioFirstSound(left);
    ASSERT_GE(first, 0);
    EXPECT_NEAR(AudioToneLevel(left, static_cast<size_t>(first), 8192, 440, 44100), 16384, 200);
    EXPECT_EQ(PLAT_SoundRefusals(), 0);
}

TEST(SdlAudioSink, WithoutADeviceTheDeviceHasNoDriver)
{
    EnvironmentScope sink("TVM_AUDIO", "sdl");
    EnvironmentScope driver("SDL_AUDIODRIVER", "no-such-driver");
    IDirectSound8* object = nullptr;
    EXPECT_EQ(DirectSoundCreate8(nullptr, &object, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(object, nullptr);
}

} // namespace sdl_audio_test
