/*
 * Keeps two separate things for the sound code: a time scale that blends towards a target, and a
 * ring of recent plays. The blend is set by one call, stepped by SNDG_UpdateSoundTimeScale and
 * published through an atomic for readers on other threads. The ring grows at its write end; a
 * rewind stops and removes plays from that end, while ageing drops them from the read end.
 */
#include "Extern/Kelm/private/engine/common/src/project/sndevent.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "engine/base/engclock.h"
#include "engine/sound/soundglue.h"
#include "platform/addr32.h"

#include <atomic>

namespace
{
struct TimeScale
{
    float from = 1.0f;
    float target = 1.0f;
    float progress = 1.0f;
    float duration = 0.0f;
};
TimeScale g_timeScale;
// The blended value as the main thread last left it: the library's frame, which the loading-screen thread
// also runs, reads it through the objects' time-scale callback.
std::atomic<float> g_currentTimeScale{1.0f};

float Blend()
{
    const TimeScale& s = g_timeScale;
    return s.progress >= 1.0f ? s.target : (1.0f - s.progress) * s.from + s.progress * s.target;
}

constexpr int kHistorySize = 500;
constexpr std::int64_t kForgetAfter = 7000000;

struct RememberedPlay
{
    std::int32_t handle;
    std::int64_t gameTime;
};

// Empty when read equals write, so at most 499 plays fit. Both trimming loops stop at the first
// entry they keep and so rely on the entries being in time order.
struct PlayHistory
{
    RememberedPlay entries[kHistorySize];
    int read = 0;
    int write = 0;
};
PlayHistory g_history;

int Next(int index)
{
    return (index + 1) % kHistorySize;
}

int Previous(int index)
{
    // Adding the size first avoids a negative remainder: index 0 gives 499.
    return (index + kHistorySize - 1) % kHistorySize;
}

void ResetWhenEmpty()
{
    if (g_history.read == g_history.write)
    {
        g_history.read = 0;
        g_history.write = 0;
    }
}
} // namespace

void SNDG_SetSoundTimeScale(float target, float seconds)
{
    // Blend is evaluated before the assignment, so a new blend set midway starts from the value
    // now heard, without a jump. With a duration of 0 the target is reached at the next update.
    g_timeScale = {Blend(), target, 0.0f, seconds};
    g_currentTimeScale.store(Blend(), std::memory_order_relaxed);
}

void SNDG_EndSoundTimeScaleBlend()
{
    g_timeScale.from = g_timeScale.target;
    g_timeScale.progress = 1.0f;
    g_timeScale.duration = 0.0f;
    g_currentTimeScale.store(g_timeScale.target, std::memory_order_relaxed);
}

void SNDG_UpdateSoundTimeScale()
{
    // Guards the division; a duration of 0 also marks that no blend is running.
    if (g_timeScale.duration > 0.0f)
    {
        g_timeScale.progress += TIM_Clock.frameTime / g_timeScale.duration;
    }
    if (g_timeScale.progress >= 1.0f || g_timeScale.duration <= 0.0f)
    {
        g_timeScale.progress = 1.0f;
        g_timeScale.duration = 0.0f;
    }
    g_currentTimeScale.store(Blend(), std::memory_order_relaxed);
}

float SNDG_GetSoundTimeScale()
{
    // Relaxed order is enough because no other data is published through this value.
    return g_currentTimeScale.load(std::memory_order_relaxed);
}

void SNDG_ForgetAllPlays()
{
    g_history.read = 0;
    g_history.write = 0;
}

void SNDG_RememberPlay(std::uint32_t event, std::int32_t handle)
{
    const SndEvent* record = ADDR32_ToPtrAs<const SndEvent>(event);
    const bool stopEvent = record && (record->Kind() == 2 || record->Kind() == 3);
    // One slot stays free so that a full ring is told from an empty one.
    if (stopEvent || Next(g_history.write) == g_history.read)
    {
        // When the ring is full the new play is dropped and the older ones stay.
        return;
    }
    g_history.entries[g_history.write] = {handle, TIM_Clock.gameTime};
    g_history.write = Next(g_history.write);
}

void SNDG_StopPlaysAfterRewind()
{
    if (!SNDG_IsSoundActive())
    {
        return;
    }
    while (g_history.write != g_history.read)
    {
        const int newest = Previous(g_history.write);
        // With the clock back at 100 and plays at 80, 120 and 150, the last two are stopped and 80
        // stays; a play at exactly 100 would stay too.
        if (g_history.entries[newest].gameTime <= TIM_Clock.gameTime)
        {
            break;
        }
        SND_fn_vStopPlay3D(g_history.entries[newest].handle);
        g_history.write = newest;
    }
    ResetWhenEmpty();
}

void SNDG_ForgetOldPlays()
{
    // The rewind recorder clears plays-allowed while it plays back: its rewinds still need the entries.
    if (!SNDG_IsSoundActive() || !SNDG_PlaysAllowed)
    {
        return;
    }
    // At game time 10000000 the limit is 3000000: a play at 2999999 is forgotten, one at 3000000
    // is kept. Forgetting does not stop the sound.
    const std::int64_t oldest = TIM_Clock.gameTime - kForgetAfter;
    while (g_history.read != g_history.write && g_history.entries[g_history.read].gameTime < oldest)
    {
        g_history.read = Next(g_history.read);
    }
    ResetWhenEmpty();
}
