/*
 * Creates the clock's instance while the fake clock's scope is active.
 */
#include "tests/support/clock_measure.h"

#include "Extern/Base/common/src/base/clock.h"
#include "tests/support/fake_clock.h"

void MeasureClockExactly()
{
    const FakeClockScope measuring(1000);
    cvn::Clock::GetInstance();
}
