// The fixed-frame test aid's seed and input clock: each case runs in a child process, since the aid is read
// once.
#include "Extern/Base/common/src/base/clock.h"
#include "engine/world/fixedframe.h"
#include "platform/crtrand.h"
#include "platform/dinput.h"
#include "platform/dinput_source.h"
#include "platform/keyboard.h"
#include "tests/support/fake_clock.h"
#include "tests/support/input_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fixedframe_test
{
// Seeds as the sound start would, applies the aid, and exits with 0 when the next draw is the expected one.
void SetAid(const char* aid)
{
    if (aid)
    {
        setenv("TVM_FIXED_FRAME", aid, 1);
    }
    else
    {
        unsetenv("TVM_FIXED_FRAME");
    }
}

[[noreturn]] void SeedAndExit(const char* aid, int expectedDraw)
{
    SetAid(aid);
    crt_srand(12345);
    ENG_FixedFrameSeed();
    std::_Exit(crt_rand() == expectedDraw ? 0 : 1);
}

int FirstDrawAfter(unsigned seed)
{
    crt_srand(seed);
    return crt_rand();
}

TEST(FixedFrameDeathTest, TheAidReplacesTheClockSeedWithOneAndLeavesItAloneWhenOff)
{
    const int afterOne = FirstDrawAfter(1);
    const int afterClock = FirstDrawAfter(12345);
    EXPECT_EXIT(SeedAndExit("1", afterOne), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(SeedAndExit("0", afterClock), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(SeedAndExit(nullptr, afterClock), testing::ExitedWithCode(0), "");
}

// Starts input as the game does (the aid read first, by the sound start), then runs frames of 1 ms on the
// layer's clock until the script's "@100" key comes: exits with the number of frames that took.
[[noreturn]] void FramesUntilTheKeyAndExit(const char* aid)
{
    SetAid(aid);
    // The clock's calibration polls the layer's clock, which the fake one would never move.
    cvn::Clock::GetInstance();
    FakeClockScope clock;
    UseInputScript("@100 key down W");
    ENG_FixedFrameSeed();
    void* input = nullptr;
    if (DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &input, nullptr) != DI_OK)
    {
        std::_Exit(255);
    }
    int frames = 0;
    for (; frames < 200 && (GetAsyncKeyState('W') & 0x8000) == 0; ++frames)
    {
        clock.AdvanceMilliseconds(1);
        ENG_FixedFrameStep();
        PLAT_PumpInput();
    }
    std::_Exit(frames);
}

TEST(FixedFrameDeathTest, TheInputScriptsTimesCountFramesOfASixtiethWithTheAidAndRealTimeWithout)
{
    EXPECT_EXIT(FramesUntilTheKeyAndExit("1"), testing::ExitedWithCode(6), "");
    EXPECT_EXIT(FramesUntilTheKeyAndExit("0"), testing::ExitedWithCode(100), "");
}

} // namespace fixedframe_test
