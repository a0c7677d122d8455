// stand-in: the AI time natives (timers, time scale setter, natives, rewind playback); only the pause
// count with its snapshot, pause and resume, which the engine clock's play-time counter reads.
#pragma once

#include "engine/base/engclock.h"

#include <cstdint>

struct AI_TimeState
{
    std::int32_t pauseCount;
    // Game time when the count rose from 0; -1.0 and all-ones while not paused.
    float pauseStartSeconds;
    std::int64_t pauseStartMicro;
    // Sum of the paused stretches, on the float and on the 64-bit game time.
    float pauseOffset;
    std::int64_t accumulatedPause;
};

inline AI_TimeState AI_Time{0, -1.0f, -1, 0.0f, 0};

inline void AI_Time_Pause()
{
    if (AI_Time.pauseCount == 0)
    {
        AI_Time.pauseStartSeconds = TIM_Clock.gameTimeSeconds;
        AI_Time.pauseStartMicro = TIM_Clock.gameTime;
    }
    ++AI_Time.pauseCount;
}

// Returns the new count; the last resume takes the paused stretch out of the AI clock and play time.
inline int AI_Time_Resume()
{
    if (AI_Time.pauseCount == 1)
    {
        const std::int64_t d = TIM_Clock.gameTime - AI_Time.pauseStartMicro;
        AI_Time.pauseOffset += TIM_Clock.gameTimeSeconds - AI_Time.pauseStartSeconds;
        AI_Time.accumulatedPause += d;
        TIM_Clock.playTimeBase += d;
        AI_Time.pauseStartSeconds = -1.0f;
        AI_Time.pauseStartMicro = -1;
    }
    if (AI_Time.pauseCount > 0)
    {
        --AI_Time.pauseCount;
    }
    return AI_Time.pauseCount;
}

// The AI timers' step with the frame time; no timers exist yet.
inline void AI_Time_UpdateTimers(float frameTime) {}
