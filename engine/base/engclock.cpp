/*
 * Turns stopwatch readings into the frame's time step and adds it to the game and real time
 * totals. Each step picks a raw delta (forced, repeated or measured), bounds it, applies the time
 * scale and then lets the display hook override the result. Play time is not accumulated: it is
 * worked out on request from game time, a base and an offset. All state sits in TIM_Clock and the
 * installed hooks, with no locking here.
 */
#include "engine/base/engclock.h"

#include "engine/base/stopwatch.h"

TIM_EngineClock TIM_Clock;

namespace
{
constexpr std::int64_t kMillisecond = 1000;
constexpr std::int64_t kLongestStep = 66000;
constexpr float kLongestFrameTime = 0.066f;

TIM_ClockHooks s_hooks{};

// The step of this frame before the time scale, in microseconds.
std::int64_t NextDelta(TIM_EngineClock& c)
{
    // Forced time wins over a pending repeat, which stays set until forced time is off. This delta
    // skips the grid and the 66 ms cap below.
    if (c.forcedTime > 0.0f)
    {
        const auto delta = static_cast<std::int64_t>((c.forcedTime - c.previousForcedTime) * 1000000.0f);
        c.previousForcedTime = c.forcedTime;
        return delta;
    }
    if (c.repeatDelta)
    {
        // The measured interval is dropped for good, since the caller has already moved now and
        // previousNow past it.
        c.repeatDelta = false;
        return c.realDelta;
    }
    const std::int64_t raw = c.now - c.previousNow;
    // Rounds to the nearest millisecond: 16400 becomes 16000 and leaves 400, so the third such
    // frame reaches 1200, gets 1000 added and keeps 200.
    std::int64_t delta = (raw + 500) / kMillisecond * kMillisecond;
    // At 60 Hz this gives 17 ms per 16.67 ms and the remainder sinks without bound: the grid only
    // ever adds a millisecond back. Game time depends on it as it stands.
    c.remainder += raw - delta;
    while (c.remainder >= kMillisecond)
    {
        delta += kMillisecond;
        c.remainder -= kMillisecond;
    }
    return delta >= kLongestStep ? kLongestStep : delta;
}

void EndAIPause()
{
    if (s_hooks.endAIPause)
    {
        s_hooks.endAIPause();
    }
}
} // namespace

void TIM_SetClockHooks(const TIM_ClockHooks& hooks)
{
    s_hooks = hooks;
}

void TIM_ClockReset()
{
    cvn::g_GlobalStopwatch.Start();
    TIM_EngineClock& c = TIM_Clock;
    c.now = c.previousNow = 0;
    c.frameDelta = c.realDelta = 0;
    c.gameTime = c.realTime = 0;
    c.gameTimeSeconds = c.realTimeSeconds = 0.0f;
    c.frameTime = c.unscaledFrameTime = 0.0f;
    c.remainder = 0;
    c.playTimeOffset = c.playTimeBase = 0;
}

void TIM_ClockStep()
{
    TIM_EngineClock& c = TIM_Clock;
    c.previousNow = c.now;
    c.now = static_cast<std::int64_t>(cvn::GetGlobalMicroseconds());

    std::int64_t delta = NextDelta(c);
    // Time moves on by at least 1 ms per step before scaling, even if the stopwatch has barely
    // advanced.
    if (delta <= kMillisecond)
    {
        delta = kMillisecond;
    }
    float frameTime = static_cast<float>(delta) * 1e-6f;
    // The negated test also sends a NaN to the cap. It matters for forced deltas, which may exceed
    // 66 ms; only the seconds value is capped here, not realDelta.
    if (!(frameTime < kLongestFrameTime))
    {
        frameTime = kLongestFrameTime;
    }
    c.unscaledFrameTime = frameTime;
    c.realDelta = delta;
    c.frameDelta = static_cast<std::int64_t>(static_cast<float>(delta) * c.timeScale);
    c.frameTime = c.timeScale * frameTime;
    if (s_hooks.fixedStep && s_hooks.fixedStep())
    {
        // Replaces the scaled values too, so the time scale has no effect on a fixed step; it must
        // precede the sums below.
        c.frameTime = 0.001f;
        c.frameDelta = c.realDelta = kMillisecond;
    }
    c.gameTime += c.frameDelta;
    c.realTime += c.realDelta;
    c.gameTimeSeconds = static_cast<float>(c.gameTime) * 1e-6f;
    c.realTimeSeconds = static_cast<float>(c.realTime) * 1e-6f;
}

void TIM_ResetPlayTime()
{
    // The pause ends first, or play time would still be measured from the pause's start, which
    // lies before the new base.
    EndAIPause();
    TIM_Clock.playTimeBase = TIM_Clock.gameTime;
    TIM_Clock.playTimeOffset = 0;
}

void TIM_SetPlayTimeSeconds(std::uint32_t seconds)
{
    EndAIPause();
    TIM_Clock.playTimeOffset = static_cast<std::int64_t>(seconds) * 1000000;
    TIM_Clock.playTimeBase = TIM_Clock.gameTime;
}

std::uint32_t TIM_GetPlayTimeSeconds()
{
    std::int64_t pausedAt = 0;
    const bool paused = s_hooks.aiPausedAt && s_hooks.aiPausedAt(&pausedAt);
    const std::int64_t at = paused ? pausedAt : TIM_Clock.gameTime;
    // Setting 3600 seconds at game time 5000000 gives 3603 at game time 8000000. A pause that
    // began before the base can make this negative, hence the clamp.
    const std::int64_t t = at - TIM_Clock.playTimeBase + TIM_Clock.playTimeOffset;
    return t < 0 ? 0 : static_cast<std::uint32_t>(t / 1000000);
}
