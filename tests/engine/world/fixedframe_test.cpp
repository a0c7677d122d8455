// The fixed-frame test aid's seed: each case runs in a child process, since the aid is read once.
#include "engine/world/fixedframe.h"
#include "platform/crtrand.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fixedframe_test
{
// Seeds as the sound start would, applies the aid, and exits with 0 when the next draw is the expected one.
[[noreturn]] void SeedAndExit(const char* aid, int expectedDraw)
{
    if (aid)
    {
        setenv("TVM_FIXED_FRAME", aid, 1);
    }
    else
    {
        unsetenv("TVM_FIXED_FRAME");
    }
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

} // namespace fixedframe_test
