/*
 * Checks the clock against a scripted counter source with exact expected rates, then the clock
 * singleton under a fake platform clock. The last test checks the debugger stream, whose output
 * the dialog script captures. The clock measures while it is constructed, so each source or fake
 * must be in place before the clock is created.
 */
#include "Extern/Base/common/src/base/clock.h"
#include "Extern/Base/common/src/base/debuggerstream.h"

#include "tests/support/dialog_script.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <string>

namespace clock_test
{
// A performance counter that advances by a fixed step per read, and a time-stamp counter that reads
// start, then start + ticks.
class ScriptedSource : public cvn::ClockSource
{
public:
    ScriptedSource(std::uint64_t frequency, std::uint64_t step, std::uint64_t ticks)
        : m_frequency(frequency), m_step(step), m_ticks(ticks)
    {
    }
    std::uint64_t CounterFrequency() override { return m_frequency; }
    std::uint64_t Counter() override { return m_counter += m_step; }
    // The post-increment makes the first read return 5000 and later reads 5000 + m_ticks, so their
    // difference is exactly m_ticks.
    std::uint64_t TimeStamp() override { return m_stamps++ ? 5000 + m_ticks : 5000; }

private:
    std::uint64_t m_frequency;
    std::uint64_t m_step;
    std::uint64_t m_ticks;
    std::uint64_t m_counter = 0;
    int m_stamps = 0;
};

TEST(Clock, MeasuredRateIsRoundedToTheNearest100kHz)
{
    // 239456789 ticks in a tenth make 2394567890 a second, rounded to 2394600000; the smaller
    // units then drop their fraction, 2394.6 giving 2394. 4999 makes 49990 and rounds to 0, while
    // 5000 makes 50000, exactly half a step, and rounds up.
    const struct
    {
        std::uint64_t ticksInATenth;
        std::uint64_t perSecond;
        std::uint64_t perMillisecond;
        std::uint64_t perMicrosecond;
    } cases[] = {
        {239456789, 2394600000, 2394600, 2394},
        {100000000, 1000000000, 1000000, 1000},
        {4999, 0, 0, 0},
        {5000, 100000, 100, 0},
    };
    for (const auto& c : cases)
    {
        ScriptedSource source(3579545, 1000, c.ticksInATenth);
        const cvn::Clock clock(source);
        EXPECT_EQ(clock.ticksPerSecond, c.perSecond);
        EXPECT_EQ(clock.ticksPerMillisecond, c.perMillisecond);
        EXPECT_EQ(clock.ticksPerMicrosecond, c.perMicrosecond);
    }
}

TEST(Clock, SingletonMeasuresThePlatformCounters)
{
    // The platform's time-stamp counter counts nanoseconds. The fake clock keeps a busy machine's
    // preemption out of the measurement.
    FakeClockScope fake(1000);
    const cvn::Clock* clock = cvn::Clock::GetInstance();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock, cvn::Clock::GetInstance());
    EXPECT_EQ(clock->ticksPerSecond, 1000000000u);
    EXPECT_EQ(clock->ticksPerMillisecond, 1000000u);
}

TEST(DebuggerStream, PassesTextOnWhenFullOrFlushed)
{
    DialogScript capture;
    cvn::DebuggerStream* stream = cvn::DebuggerStream::GetInstance();
    stream->Write("short");
    EXPECT_EQ(capture.DebugOutput(), "");
    stream->Flush();
    EXPECT_EQ(capture.DebugOutput(), "short");
    // The buffer was just emptied, so 1023 of the 1500 characters go out when it fills and the
    // other 477 wait for the flush.
    const std::string big(1500, 'b');
    stream->Write(big.c_str());
    EXPECT_EQ(capture.DebugOutput(), "short" + std::string(1023, 'b'));
    stream->Flush();
    EXPECT_EQ(capture.DebugOutput(), "short" + big);
}

} // namespace clock_test
