/*
 * Supplies the engine clock with three callbacks: the display's fixed-step flag, the start time of
 * a running AI pause, and the ending of that pause.
 */
#include "engine/world/clockhooks.h"

#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"

namespace
{
bool FixedStep()
{
    return ENG_DisplayContext != nullptr && (ENG_DisplayContext->flags & DISP_CF_FIXED_STEP);
}

bool AIPausedAt(std::int64_t* gameTime)
{
    if (AI_Time.pauseCount <= 0)
    {
        return false;
    }
    *gameTime = AI_Time.pauseStartMicro;
    return true;
}

void EndAIPause()
{
    if (AI_Time.pauseCount > 0)
    {
        // A count of 3 is cut to 1 first, so that one resume call stands for all three.
        AI_Time.pauseCount = 1;
        AI_Time_Resume();
    }
}
} // namespace

void ENG_InstallClockHooks()
{
    TIM_SetClockHooks({FixedStep, AIPausedAt, EndAIPause});
}
