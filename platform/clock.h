// Time: the performance counter and the time-stamp counter (both in nanoseconds), the tick count, local
// time and Sleep. Tests can switch the whole layer to a fake clock that only moves when told to.
#pragma once

#include "platform/wintypes.h"

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
// The processor's time-stamp counter: here nanoseconds, so its measured rate is 1 GHz.
ULONGLONG PLAT_ReadTimeStampCounter();
DWORD GetTickCount();
void GetLocalTime(SYSTEMTIME* time);
// Seconds since 1970, for seeding.
LONGLONG PLAT_Time();
// Under the fake clock, Sleep advances it by the duration, so polling loops with time-outs still end.
void Sleep(DWORD milliseconds);

// Test control. Turning the fake clock on restarts it: counters at 0, local time 2005-06-15 12:00:00.000
// (a Wednesday), no read step. The fake local time is taken as UTC by PLAT_Time.
void PLAT_UseFakeClock(bool fake);
void PLAT_AdvanceFakeClock(ULONGLONG nanoseconds);
// Each read of the performance or time-stamp counter advances the fake clock by this much (0 = reads
// never move it), so a loop that polls the counter for a set time still ends.
void PLAT_SetFakeClockReadStep(ULONGLONG nanoseconds);
void PLAT_SetFakeLocalTime(const SYSTEMTIME& time);
