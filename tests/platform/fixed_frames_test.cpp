#include "platform/dsound.h"
#include "platform/fixed_frames.h"
#include "platform/mmsystem.h"

#include "tests/support/audio_analysis.h"
#include "tests/support/environment_scope.h"
#include "tests/support/fake_clock.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fixed_frames_test
{
// 1/60 s of 44100 Hz output, and the periods of 256 frames its ends have reached.
constexpr std::uint64_t kFrameOutput = 735;
std::uint64_t PeriodsBy(std::uint64_t frames)
{
    return (frames + 255) / 256;
}

struct Tick
{
    IDirectSoundBuffer8* buffer = nullptr;
    std::vector<DWORD> writes; // the buffer's write cursor as each tick found it
    int limit = 0;
};

void OnTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* tick = reinterpret_cast<Tick*>(user);
    DWORD play = 0;
    DWORD write = 0;
    tick->buffer->GetCurrentPosition(&play, &write);
    tick->writes.push_back(write);
    if (static_cast<int>(tick->writes.size()) < tick->limit)
    {
        timeSetEvent(10, 0, OnTick, user, TIME_ONESHOT);
    }
}

// Under fixed frames the wall clock moves nothing: each frame's end takes 1/60 s of the mix into the dump,
// and a 10-ms mixing tick runs at its own time within the frame, finding the output where it stands then
// (not at the frame's end).
TEST(FixedFrames, EachFrameEndTakesItsSixtiethOfTheMixAndRunsTheTicksInTimeOrder)
{
    TempDir folder;
    const std::string path = (folder.Path() / "mix.wav").string();
    EnvironmentScope dump("TVM_AUDIO_DUMP", path);
    SoundScope scope;
    FixedFramesScope fixed;
    IDirectSound8* object = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &object, nullptr), DS_OK);
    // A mono 16-bit looping buffer of a second: its write cursor is at the end of the periods taken into the
    // mix, two bytes a frame.
    IDirectSoundBuffer8* tone = SoundMakeBuffer(object, 0, SoundPcmFormat(44100, 1, 16), 44100 * 2);
    SoundFill(tone, AudioSine(440, 44100, 44100, 0.5));
    ASSERT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Tick tick{tone, {}, 6};
    ASSERT_NE(timeSetEvent(10, 0, OnTick, reinterpret_cast<DWORD_PTR>(&tick), TIME_ONESHOT), 0u);

    scope.Clock().AdvanceMilliseconds(5000);
    PLAT_WaitForDueTimers();
    EXPECT_TRUE(tick.writes.empty());
    for (int frame = 0; frame < 4; ++frame)
    {
        PLAT_EndFixedFrame();
    }
    // Ticks at 10, 20, 30, 40, 50 and 60 ms: the four frames end at 66.7 ms.
    ASSERT_EQ(tick.writes.size(), 6u);
    for (std::size_t i = 0; i < tick.writes.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(tick.writes[i], PeriodsBy(441 * (i + 1)) * 256 * 2);
    }
    for (int frame = 4; frame < 60; ++frame)
    {
        PLAT_EndFixedFrame();
    }
    DWORD play = 0;
    DWORD write = 0;
    ASSERT_EQ(tone->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(write, PeriodsBy(60 * kFrameOutput) * 256 * 2 % (44100 * 2));
    tone->Release();
    object->Release();

    AudioWav wav;
    ASSERT_TRUE(AudioReadWav(path, &wav));
    EXPECT_EQ(wav.samples.size(), PeriodsBy(60 * kFrameOutput) * 256 * 2);
}

// Without fixed frames a frame's end does nothing: the mix follows the layer's clock.
TEST(FixedFrames, WithoutThemAFrameEndLeavesTheMixToTheClock)
{
    SoundScope scope;
    IDirectSound8* object = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &object, nullptr), DS_OK);
    IDirectSoundBuffer8* tone = SoundMakeBuffer(object, 0, SoundPcmFormat(44100, 1, 16), 44100 * 2);
    ASSERT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    PLAT_EndFixedFrame();
    DWORD play = 0;
    DWORD write = 1;
    ASSERT_EQ(tone->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(write, 0u);
    scope.AdvanceFrames(256 * 3);
    ASSERT_EQ(tone->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(write, 256u * 3 * 2);
    tone->Release();
    object->Release();
}

} // namespace fixed_frames_test
