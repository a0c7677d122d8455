// The engine clock, stepped once per frame: real elapsed time on a 1-ms grid becomes the frame time,
// game time and real time that the engine, the AI and the renderer read; and the play-time counter of
// saved games. All times are microseconds unless the name says seconds.
#pragma once

#include <cstdint>

struct TIM_EngineClock
{
    std::int64_t now = 0; // global stopwatch microseconds at the last step
    std::int64_t previousNow = 0;
    std::int64_t frameDelta = 0; // the last step after the time scale
    std::int64_t realDelta = 0;  // the last step before the time scale
    std::int64_t gameTime = 0;   // sum of frame deltas
    float gameTimeSeconds = 0.0f;
    std::int64_t realTime = 0; // sum of real deltas
    float realTimeSeconds = 0.0f;
    float frameTime = 0.0f; // seconds, at most 0.066 before the time scale, then scaled
    float unscaledFrameTime = 0.0f;
    std::int64_t remainder = 0; // what the 1-ms grid left over (it only ever adds milliseconds back)
    float timeScale = 1.0f;     // slow motion below 1
    float forcedTime = 0.0f;    // seconds; above 0 the frame delta follows it instead of the stopwatch
    float previousForcedTime = 0.0f;
    bool repeatDelta = false; // the next step repeats the last delta once (after long loads)
    std::int64_t playTimeOffset = 0;
    std::int64_t playTimeBase = 0;
};

extern TIM_EngineClock TIM_Clock;

// What the clock asks of the subsystems above it (display, AI). The engine installs them at its base
// initialisation; a hook left NULL answers no.
struct TIM_ClockHooks
{
    // The display asks for fixed 1-ms frames.
    bool (*fixedStep)();
    // While the AI clock is paused: true, with the game time at which the pause began.
    bool (*aiPausedAt)(std::int64_t* gameTime);
    // Ends any pause of the AI clock.
    void (*endAIPause)();
};

void TIM_SetClockHooks(const TIM_ClockHooks& hooks);

// Restarts the global stopwatch; every time, delta, remainder and the play-time counter become 0.
void TIM_ClockReset();
// Once per frame, before anything reads the frame time.
void TIM_ClockStep();
// Play time restarts from 0 (ending any pause of the AI clock first).
void TIM_ResetPlayTime();
// Play time continues from the given seconds (ending any pause of the AI clock first).
void TIM_SetPlayTimeSeconds(std::uint32_t seconds);
// Whole seconds of play, frozen while the AI clock is paused, never negative.
std::uint32_t TIM_GetPlayTimeSeconds();
