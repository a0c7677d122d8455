// The AI clock (game time without the paused stretches, following the rewind recorder while it plays
// back), its pause count, the time scale, the keyed AI timers and the time natives 7099-7119.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/aitypes.h"

#include <cstddef>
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

extern AI_TimeState AI_Time;

// The readings of the clocks, in seconds unless the name says otherwise.
float AI_Time_GetCurrent();
float AI_Time_GetGameTime();
float AI_Time_GetRealTime();
std::uint64_t AI_Time_GetClockMicro();
int AI_Time_IsElapsed(float start, float duration);
int AI_Time_IsGameTimeElapsed(float start, float duration);
int AI_Time_IsRealTimeElapsed(float start, float duration);
// The frame time scaled by the current object's time factor.
float AI_Time_GetFrameTime();

// A negative scale stores its negation and nothing else; otherwise the master volume follows it. A scale
// that is not finite keeps the previous one (reported once).
void AI_Time_SetTimeScale(float scale);
float AI_Time_GetTimeScale();
// The sounds' time-scale blend that a scale change starts is dropped: they take the scale at once.
void AI_Time_ResetScaleBlend();
void AI_Time_Pause();
// Returns the new count; the last resume takes the paused stretch out of the AI clock and play time.
int AI_Time_Resume();
// Ends any pause at once, as before the play time is set anew.
void AI_Time_EndPause();

// The wait of the running track of the target instance; the target goes back to the current pair.
void AI_Time_SetTrackWait(float seconds);

// Keyed timers on the AI clock or on real time. A missing or stopped timer has -10 left.
void AI_Time_StartTimer(std::int32_t id, float duration);
void AI_Time_StartRealTimer(std::int32_t id, float duration);
float AI_Time_GetTimerLeft(std::int32_t id);
void AI_Time_StopTimer(std::int32_t id);
// Once per frame: timers that ran out more than 10 s ago stop, stopped ones go 10 s later, and a rewind
// before a timer's start or stop erases it or lets it run again.
void AI_Time_UpdateTimers();
// Back to the start state: no pause, no timers, scale 1 (engine start and tests).
void AI_Time_Reset();

extern const AI_NativeRow AI_TimeRows[];
extern const std::size_t AI_TimeRowCount;
