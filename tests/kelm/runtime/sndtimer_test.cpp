/*
 * Checks the library's timers against a fake clock that moves only when told to, so elapsed times
 * are exact. A timer counts from its creation, stands still while paused, and can be read as a
 * float or as 16.16 seconds.
 */
#include "Extern/Kelm/private/engine/common/src/runtime/sndtimer.h"

#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

namespace sndtimer_test
{
TEST(SndTimer, PausedTimeIsNotCounted)
{
    FakeClockScope clock;
    SndTimerHandle timer = SND_fn_lCreateTimer();
    ASSERT_NE(timer, SND_C_NO_TIMER);
    clock.AdvanceMilliseconds(1000);
    SND_fn_vPauseTimer(timer);
    clock.AdvanceMilliseconds(2000);
    EXPECT_NEAR(SND_fn_fGetCurrentTime(timer), 1.0f, 1e-6f);
    SND_fn_vResumeTimer(timer);
    clock.AdvanceMilliseconds(3000);
    // One second before the pause plus three after it; the two paused seconds are left out.
    EXPECT_NEAR(SND_RealToDouble(SND_fn_rGetCurrentTime(timer)), 4.0, 1e-3);
    SND_fn_vResetTimer(timer);
    EXPECT_EQ(SND_fn_rGetCurrentTime(timer), 0);
    SND_fn_vDestroyTimer(timer);
}

TEST(SndTimer, TooLongAnElapsedTimeReadsAsMinusTwo)
{
    FakeClockScope clock;
    SndTimerHandle timer = SND_fn_lCreateTimer();
    // 32768 seconds is the first whole second that signed 16.16 cannot hold, so the raw value -2
    // is returned instead of a time.
    clock.Advance(32768ull * 1000000000ull);
    EXPECT_EQ(SND_fn_rGetCurrentTime(timer), -2);
    SND_fn_vDestroyTimer(timer);
}

TEST(SndTimer, NoTimerIsIgnored)
{
    for (SndTimerHandle none : {static_cast<SndTimerHandle>(nullptr), SND_C_NO_TIMER})
    {
        SND_fn_vPauseTimer(none);
        SND_fn_vResumeTimer(none);
        SND_fn_vResetTimer(none);
        EXPECT_EQ(SND_fn_rGetCurrentTime(none), 0);
        EXPECT_EQ(SND_fn_fGetCurrentTime(none), 0.0f);
        SND_fn_vDestroyTimer(none);
    }
}

} // namespace sndtimer_test
