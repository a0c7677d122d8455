// What the listener hears: events played through the 3-D interface over a loaded bank, mixed by the
// renderer's ticks on the fake clock and captured at the output.
#include "Extern/Kelm/private/engine/common/src/sound3d/sndmicrophone3d.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"
#include "platform/sound_control.h"
#include "tests/kelm/sound3d/snd3d_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace sndsound3d_output_test
{
using SndSound3DOutputTest = Snd3DFixture;

// Position callback for the tests' sound objects: the source stays at 5 on the third axis and
// moves only along x. The static x keeps its value from one test to the next, so a test that
// registers this callback sets x before it plays.
struct Source
{
    static inline float x = 0.0f;
    static void Position(SndObject, float* v)
    {
        v[0] = x;
        v[1] = 0.0f;
        v[2] = 5.0f;
    }
};

struct Listener
{
    static inline float x = 0.0f;
    static void Position(float* v)
    {
        v[0] = x;
        v[1] = 0.0f;
        v[2] = 0.0f;
    }
};

// An object behind a wall of material 5 when `walled` is set, in the open otherwise.
struct Wall
{
    static inline bool walled = false;
    static std::int32_t Environment(SndObject, void* block)
    {
        // Zeroed first, so the open case hands over a path count of 0 and no stale bytes.
        SndOcclusionData data{};
        if (walled)
        {
            data.pathCount = 1;
            data.segmentCount[0] = 1;
            // Material 5 is the id of the entry that the occlusion test puts in its project; the
            // two must change together.
            data.segments[0][0] = {5, 1.0f};
        }
        std::memcpy(block, &data, sizeof data);
        return 1;
    }
};

struct Levels
{
    double left;
    double right;
};

// Sums the absolute samples of each channel of interleaved stereo: {3, -4, -5, 6} gives left 8 and
// right 10. Without the absolute value the two halves of a wave would cancel out. An odd last
// sample is left out, and an empty capture gives 0 and 0.
Levels Measure(const std::vector<std::int16_t>& stereo)
{
    double left = 0.0;
    double right = 0.0;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2)
    {
        left += std::abs(static_cast<double>(stereo[i]));
        right += std::abs(static_cast<double>(stereo[i + 1]));
    }
    return {left, right};
}

// Frames of 20 ms for that long, the output of the last 100 ms captured.
std::vector<std::int16_t> Hear(int milliseconds, const std::function<void(int)>& frame)
{
    // Runs the part that is not captured: for 300 ms it makes ten frames (elapsed 0 to 180), and
    // the five below complete the 300. A length of 100 or less makes none here and still runs the
    // 100 ms below.
    for (int elapsed = 0; elapsed + 100 < milliseconds; elapsed += 20)
    {
        frame(20);
    }
    PLAT_SoundCaptureBegin();
    for (int elapsed = 0; elapsed < 100; elapsed += 20)
    {
        frame(20);
    }
    std::vector<std::int16_t> captured = PLAT_SoundCaptured();
    PLAT_SoundCaptureEnd();
    return captured;
}

TEST_F(SndSound3DOutputTest, AMovingSourceCrossesFromOneSideToTheOther)
{
    // Hear is a free function and cannot reach the fixture's Frame, so the test lends it through
    // this lambda.
    const auto step = [this](int milliseconds) { Frame(milliseconds); };
    LoadEvents({{0x10, 1, Resource(kLooping3D, {{76, 1}, {68, 1}})}});
    ASSERT_EQ(SND_fn_hCreateMicrophone3D(), 1);
    SndObjectCallbacks callbacks{};
    callbacks.position = Source::Position;
    const std::int32_t type = SND_fn_lRegisterSoundObjectType(&callbacks, nullptr);
    Source::x = -20.0f;
    ASSERT_NE(SND_fn_lPlayEvent3D(1, type, Event(0x10), 0, 0.0f, 0, 4095), -1);
    const Levels leftSide = Measure(Hear(300, step));
    Source::x = 20.0f;
    const Levels rightSide = Measure(Hear(300, step));
    // Rules out silence before the divisions below, where 0 / 0 would give NaN and hide the cause.
    ASSERT_GT(leftSide.left + leftSide.right, 0.0);
    ASSERT_GT(rightSide.left + rightSide.right, 0.0);
    const double before = leftSide.left / leftSide.right;
    const double after = rightSide.left / rightSide.right;
    // Which side comes first is left open: one ratio must be above 1 and the other not. Dividing
    // left by right takes the overall loudness out. Ratios of 3 and 0.5 pass, as they lie on
    // either side of 1 and 3 / 0.5 = 6 is above 2.
    EXPECT_NE(before > 1.0, after > 1.0) << before << " then " << after;
    EXPECT_GT(std::max(before, after) / std::min(before, after), 2.0) << before << " then " << after;
}

// The renderer's voices are placed by the device against its listener, which must follow the microphone.
TEST_F(SndSound3DOutputTest, AStillSourceChangesSidesWhenTheListenerWalksPastIt)
{
    const auto step = [this](int milliseconds) { Frame(milliseconds); };
    LoadEvents({{0x10, 1, Resource(kLooping3D, {{76, 1}, {68, 1}})}});
    SND_fn_vSetMicrophoneCallbacks3D(Listener::Position, nullptr, nullptr, nullptr);
    ASSERT_EQ(SND_fn_hCreateMicrophone3D(), 1);
    SndObjectCallbacks callbacks{};
    callbacks.position = Source::Position;
    const std::int32_t type = SND_fn_lRegisterSoundObjectType(&callbacks, nullptr);
    Source::x = 0.0f;
    // With the source at 0, a listener at 20 has it at -20 relative to itself, and at +20 after
    // the walk: the same two offsets as in the test where the source moves.
    Listener::x = 20.0f;
    ASSERT_NE(SND_fn_lPlayEvent3D(1, type, Event(0x10), 0, 0.0f, 0, 4095), -1);
    const Levels fromOneSide = Measure(Hear(300, step));
    Listener::x = -20.0f;
    const Levels fromTheOther = Measure(Hear(300, step));
    ASSERT_GT(fromOneSide.left + fromOneSide.right, 0.0);
    ASSERT_GT(fromTheOther.left + fromTheOther.right, 0.0);
    const double before = fromOneSide.left / fromOneSide.right;
    const double after = fromTheOther.left / fromTheOther.right;
    EXPECT_NE(before > 1.0, after > 1.0) << before << " then " << after;
    EXPECT_GT(std::max(before, after) / std::min(before, after), 2.0) << before << " then " << after;
}

// The wall's material takes 45 dB off what the source sends to the reverb and nothing off its direct sound:
// what is left once the source stops is the reverb alone.
TEST_F(SndSound3DOutputTest, AnOccludedSourceFeedsLessOfItselfToTheReverb)
{
    const auto step = [this](int milliseconds) { Frame(milliseconds); };
    tvm_tools::SoundProject project;
    project.reverbs = {{9, SndHallReverb()}};
    project.occlusions = {{5, -3000, 0.25f, 1.5f, 0.0f}};
    LoadEvents({{0x10, 1, Resource(kLooping3D, {{76, 1}, {68, 1}})}}, {}, project);
    ASSERT_EQ(SND_fn_hCreateMicrophone3D(), 1);
    const std::int32_t effect = 9;
    SND_fn_vSetEffectSnd(effect);
    ASSERT_EQ(SND_EnableEAX(1), 1);
    SndObjectCallbacks callbacks{};
    callbacks.position = Source::Position;
    callbacks.environment = Wall::Environment;
    const std::int32_t type = SND_fn_lRegisterSoundObjectType(&callbacks, nullptr);
    Source::x = 0.0f;
    // Plays the source once and returns two sums over both channels: while it plays, and after the
    // stop. The 120 ms after the stop are one uncaptured 20 ms frame and then the 100 ms that are
    // measured.
    const auto tail = [&](bool walled)
    {
        Wall::walled = walled;
        const std::int32_t handle = SND_fn_lPlayEvent3D(1, type, Event(0x10), 0, 0.0f, 0, 4095);
        EXPECT_NE(handle, -1);
        const Levels playing = Measure(Hear(600, step));
        SND_fn_vStopPlay3D(handle);
        const Levels reverb = Measure(Hear(120, step));
        Frame(3000); // the tail dies away
        return std::pair{playing.left + playing.right, reverb.left + reverb.right};
    };
    // The runs share one reverb, so the 3000 ms frame that ends each of them matters: what
    // remained of the open tail would be added to the walled figure.
    const auto open = tail(false);
    const auto walled = tail(true);
    ASSERT_GT(open.second, 0.0) << "the open source is heard in the reverb";
    EXPECT_GT(walled.first, open.first * 0.5) << "the direct sound is kept";
    // 45 dB is a factor of about 0.006 in amplitude, so a quarter is a loose bound: an open sum of
    // 1000 asks for less than 250 behind the wall.
    EXPECT_LT(walled.second, open.second * 0.25) << walled.second << " against " << open.second;
}

TEST_F(SndSound3DOutputTest, AStartFadeRisesOnlyForAnEventThatFollowsItsObject)
{
    const auto step = [this](int milliseconds) { Frame(milliseconds); };
    // The two events are alike but for word 56, set to 0 in the second, so a difference in
    // loudness comes from that word.
    LoadEvents({{0x10, 1, Resource(kLooping, {{20, SndWord(1.0)}})},
                {0x20, 1, Resource(kLooping, {{20, SndWord(1.0)}, {56, 0}})}});
    ASSERT_NE(SND_fn_lPlayEvent3D(-1, 0, Event(0x10), 0, 0.0f, 0, 4095), -1);
    const Levels early = Measure(Hear(200, step));
    const Levels late = Measure(Hear(1000, step));
    // The second call goes on from the first: early covers 100 to 200 ms after the start, late
    // 1100 to 1200 ms.
    EXPECT_GT(late.left, early.left * 2.0);
    EXPECT_NEAR(late.left, late.right, late.left * 0.01) << "a 2-D sound is centred";
    // The first event loops, so without this stop it would be added to the second one's sum.
    SND_fn_vStopAll3D(0.0f, 0);
    Frame(20);

    ASSERT_NE(SND_fn_lPlayEvent3D(-1, 0, Event(0x20), 0, 0.0f, 0, 4095), -1);
    // 1200 ms in one call captures 1100 to 1200 ms after the start, the same stretch as late, so
    // the two sums can be compared.
    const Levels still = Measure(Hear(1200, step));
    EXPECT_LT(still.left, late.left * 0.01) << "without updates the fade stays at its first level";
}

} // namespace sndsound3d_output_test
