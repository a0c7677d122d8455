// Timers on the performance counter. A handle is a pointer; SND_C_NO_TIMER and null are ignored.
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"

#include <cstdint>

struct SndTimer
{
    std::int32_t paused;
    std::int64_t start;
    std::int64_t pauseMoment;
};

using SndTimerHandle = SndTimer*;
// Pointer-sized -2.
inline SndTimerHandle const SND_C_NO_TIMER = reinterpret_cast<SndTimerHandle>(~std::uintptr_t{1});

extern "C"
{
SndTimerHandle SND_fn_lCreateTimer();
void SND_fn_vResetTimer(SndTimerHandle timer);
void SND_fn_vPauseTimer(SndTimerHandle timer);
void SND_fn_vResumeTimer(SndTimerHandle timer);
SndReal SND_fn_rGetCurrentTime(SndTimerHandle timer);
float SND_fn_fGetCurrentTime(SndTimerHandle timer);
void SND_fn_vDestroyTimer(SndTimerHandle timer);
}
