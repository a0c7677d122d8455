// What the listener hears: events played through the 3-D interface over a loaded bank, mixed by the
// renderer's ticks on the fake clock and captured at the output.
#include "Extern/Kelm/private/engine/common/src/sound3d/sndmicrophone3d.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "platform/sound_control.h"
#include "tests/kelm/sound3d/snd3d_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
using SndSound3DOutputTest = Snd3DFixture;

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

struct Levels
{
    double left;
    double right;
};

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
    ASSERT_GT(leftSide.left + leftSide.right, 0.0);
    ASSERT_GT(rightSide.left + rightSide.right, 0.0);
    const double before = leftSide.left / leftSide.right;
    const double after = rightSide.left / rightSide.right;
    EXPECT_NE(before > 1.0, after > 1.0) << before << " then " << after;
    EXPECT_GT(std::max(before, after) / std::min(before, after), 2.0) << before << " then " << after;
}

TEST_F(SndSound3DOutputTest, AStartFadeRisesOnlyForAnEventThatFollowsItsObject)
{
    const auto step = [this](int milliseconds) { Frame(milliseconds); };
    LoadEvents({{0x10, 1, Resource(kLooping, {{20, SndWord(1.0)}})},
                {0x20, 1, Resource(kLooping, {{20, SndWord(1.0)}, {56, 0}})}});
    ASSERT_NE(SND_fn_lPlayEvent3D(-1, 0, Event(0x10), 0, 0.0f, 0, 4095), -1);
    const Levels early = Measure(Hear(200, step));
    const Levels late = Measure(Hear(1000, step));
    EXPECT_GT(late.left, early.left * 2.0);
    EXPECT_NEAR(late.left, late.right, late.left * 0.01) << "a 2-D sound is centred";
    SND_fn_vStopAll3D(0.0f, 0);
    Frame(20);

    ASSERT_NE(SND_fn_lPlayEvent3D(-1, 0, Event(0x20), 0, 0.0f, 0, 4095), -1);
    const Levels still = Measure(Hear(1200, step));
    EXPECT_LT(still.left, late.left * 0.01) << "without updates the fade stays at its first level";
}
} // namespace
