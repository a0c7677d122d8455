/*
 * Script natives that read, scale and pause the game's clocks and run keyed timers on them. A
 * handler takes its arguments off the AI stack, calls the matching AI_Time function, pushes a
 * result if there is one and returns the node to go on with. They share AI_Time, which holds the
 * pause count and the sum of past pauses, the timer map, and the engine's TIM_Clock. Pauses nest:
 * the first one notes where it began, and only the last resume moves the offsets that the clock
 * readings subtract. AI_Time_UpdateTimers has to run regularly, as nothing else drops old timers
 * one by one or revives those a rewind has passed.
 */
#include "engine/ai/natives/aitime.h"

#include "engine/ai/aifinite.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/base/engclock.h"
#include "engine/sound/soundglue.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"

#include <map>

// Must match the values AI_Time_Reset writes, so that a fresh start and a reset behave alike.
AI_TimeState AI_Time{0, -1.0f, -1, 0.0f, 0};

namespace
{
// All three times are absolute readings of the timer's own clock, which realTime selects; the time
// left is worked out on demand.
struct Timer
{
    float due;
    float start;
    float stopped;  // the clock at the stop
    bool isStopped; // apart from the clock, so that a stop at clock 0 counts
    std::int32_t realTime;
};

// An answer handed to scripts, while kTimerGrace is a difference in seconds; they share a number
// but not a meaning.
constexpr float kTimerMissing = -10.0f;
constexpr float kTimerGrace = -10.0f;

std::map<std::int32_t, Timer>& Timers()
{
    // Built on first use, so it does not depend on the order in which static objects are set up.
    static std::map<std::int32_t, Timer> timers;
    return timers;
}

float NowOf(const Timer& timer)
{
    return timer.realTime ? AI_Time_GetRealTime() : AI_Time_GetCurrent();
}

// An id already in use is overwritten, stop mark included. A duration of 5 at clock 12 stores
// start 12 and due 17.
void Start(std::int32_t id, float duration, std::int32_t realTime)
{
    const float now = realTime ? AI_Time_GetRealTime() : AI_Time_GetCurrent();
    Timers()[id] = {now + duration, now, 0.0f, false, realTime};
}

// The limit itself counts: with start 10 and duration 2 the answer turns to 1 at exactly 12.
int Elapsed(float now, float start, float duration)
{
    return now - start >= duration ? 1 : 0;
}

// Arguments are taken last-pushed first.
void TakeStartAndDuration(float* start, float* duration)
{
    *duration = AI_Stack_TakeFloat();
    *start = AI_Stack_TakeFloat();
}

AI_Word PushInt(AI_Node* node, std::int32_t value)
{
    AI_Stack_PushInt(value);
    return AI_Next(node);
}

AI_Word PushFloat(AI_Node* node, float value)
{
    AI_Stack_PushFloat(value);
    return AI_Next(node);
}

AI_Word IsPaused(AI_Node* node)
{
    return PushInt(node, AI_Time.pauseCount != 0 ? 1 : 0);
}

// Ends the handler with 0 instead of the next node. The next node is stored through the cursor
// first, so that the script can go on behind the wait rather than run it again.
AI_Word Wait(AI_Node* node)
{
    AI_Time_SetTrackWait(AI_Stack_TakeFloat());
    if (AI_CursorAddress)
    {
        *AI_CursorAddress = AI_Next(node);
    }
    return 0;
}

AI_Word GetCurrent(AI_Node* node)
{
    return PushFloat(node, AI_Time_GetCurrent());
}

AI_Word IsElapsed(AI_Node* node)
{
    float start, duration;
    TakeStartAndDuration(&start, &duration);
    return PushInt(node, AI_Time_IsElapsed(start, duration));
}

AI_Word GetFrameTime(AI_Node* node)
{
    return PushFloat(node, AI_Time_GetFrameTime());
}

AI_Word SetTimeScale(AI_Node* node)
{
    AI_Time_SetTimeScale(AI_Stack_TakeFloat());
    return AI_Next(node);
}

AI_Word Pause(AI_Node* node)
{
    AI_Time_Pause();
    return PushInt(node, AI_Time.pauseCount);
}

AI_Word Resume(AI_Node* node)
{
    return PushInt(node, AI_Time_Resume());
}

AI_Word GetClockMicro(AI_Node* node)
{
    // Keeps only the low 32 bits, so the value scripts see wraps to 0 about every 4295 seconds.
    const auto low = static_cast<std::uint32_t>(AI_Time_GetClockMicro());
    AI_Stack_PushTyped(&low, AI_kTypeFunction);
    return AI_Next(node);
}

// Compares the AI clock in seconds with a microsecond count, as scripts have always had it.
AI_Word IsMicroElapsed(AI_Node* node)
{
    std::uint8_t value[AI_kLargestValue];
    AI_Stack_Take(value);
    AI_Stack_Take(value);
    std::uint32_t micro;
    std::memcpy(&micro, value, 4);
    const float first = static_cast<float>(micro);
    return PushInt(node, AI_Time_GetCurrent() - first >= first ? 1 : 0);
}

AI_Word GetTimeScale(AI_Node* node)
{
    return PushFloat(node, AI_Time_GetTimeScale());
}

AI_Word ResetPlayTime(AI_Node* node)
{
    // The pause has to be settled before the play time restarts. A resume coming later would push
    // the new base forward by the whole pause, including the part before the reset.
    AI_Time_EndPause();
    TIM_ResetPlayTime();
    return AI_Next(node);
}

AI_Word StartTimer(AI_Node* node)
{
    // Taken in a statement of its own: two takes within one argument list would run in an
    // unspecified order and could swap id and duration.
    const float duration = AI_Stack_TakeFloat();
    AI_Time_StartTimer(AI_Stack_TakeInt(), duration);
    return AI_Next(node);
}

AI_Word GetTimerLeft(AI_Node* node)
{
    return PushFloat(node, AI_Time_GetTimerLeft(AI_Stack_TakeInt()));
}

AI_Word StopTimer(AI_Node* node)
{
    AI_Time_StopTimer(AI_Stack_TakeInt());
    return AI_Next(node);
}

AI_Word GetGameTime(AI_Node* node)
{
    return PushFloat(node, AI_Time_GetGameTime());
}

AI_Word IsGameTimeElapsed(AI_Node* node)
{
    float start, duration;
    TakeStartAndDuration(&start, &duration);
    return PushInt(node, AI_Time_IsGameTimeElapsed(start, duration));
}

AI_Word GetRealTime(AI_Node* node)
{
    return PushFloat(node, AI_Time_GetRealTime());
}

AI_Word IsRealTimeElapsed(AI_Node* node)
{
    float start, duration;
    TakeStartAndDuration(&start, &duration);
    return PushInt(node, AI_Time_IsRealTimeElapsed(start, duration));
}

AI_Word StartRealTimer(AI_Node* node)
{
    const float duration = AI_Stack_TakeFloat();
    AI_Time_StartRealTimer(AI_Stack_TakeInt(), duration);
    return AI_Next(node);
}

AI_Word GetUnscaledFrameTime(AI_Node* node)
{
    // Read straight from the clock, without the object's time factor that GetFrameTime applies.
    return PushFloat(node, TIM_Clock.unscaledFrameTime);
}
} // namespace

float AI_Time_GetCurrent()
{
    if (VCR_IsPlayingBack(ENG_Recorder))
    {
        // The subtraction is done on 64-bit microseconds before the change to float, which keeps
        // it exact. A sample clock of 12500000 less 2500000 of pauses reads as 10 seconds.
        return static_cast<float>(ENG_Recorder->sampleClock - AI_Time.accumulatedPause) * 1e-6f;
    }
    return TIM_Clock.gameTimeSeconds - AI_Time.pauseOffset;
}

// Never follows the recorder, so it differs from AI_Time_GetCurrent during playback.
float AI_Time_GetGameTime()
{
    return TIM_Clock.gameTimeSeconds - AI_Time.pauseOffset;
}

float AI_Time_GetRealTime()
{
    return TIM_Clock.realTimeSeconds - AI_Time.pauseOffset;
}

std::uint64_t AI_Time_GetClockMicro()
{
    return static_cast<std::uint64_t>(TIM_Clock.gameTime - AI_Time.accumulatedPause);
}

int AI_Time_IsElapsed(float start, float duration)
{
    return Elapsed(AI_Time_GetCurrent(), start, duration);
}

int AI_Time_IsGameTimeElapsed(float start, float duration)
{
    return Elapsed(AI_Time_GetGameTime(), start, duration);
}

int AI_Time_IsRealTimeElapsed(float start, float duration)
{
    return Elapsed(AI_Time_GetRealTime(), start, duration);
}

float AI_Time_GetFrameTime()
{
    // Without a current object, or without its extended data, the factor is 1. A frame of 0.016 s
    // with a factor of 0.5 gives 0.008 s.
    const OBJ_ExtendedData* extended = AI_CurObject ? AI_CurObject->extended : nullptr;
    return TIM_Clock.frameTime * (extended ? extended->timeFactor : 1.0f);
}

void AI_Time_SetTimeScale(float scale)
{
    // A NaN scale would poison the game clock and every timer on it.
    static bool refusing = false;
    if (!AI_AcceptFinite(scale, refusing, "AI_Time_SetTimeScale"))
    {
        return;
    }
    if (scale < 0.0f)
    {
        // A scale of -0.5 stores 0.5 and returns before the sound call, so the sounds keep their
        // old scale.
        TIM_Clock.timeScale = -scale;
        return;
    }
    TIM_Clock.timeScale = scale;
    SNDG_SetSoundTimeScale(scale, scale == 1.0f ? 0.0f : 0.5f);
}

void AI_Time_ResetScaleBlend()
{
    SNDG_EndSoundTimeScaleBlend();
}

float AI_Time_GetTimeScale()
{
    return TIM_Clock.timeScale;
}

void AI_Time_Pause()
{
    if (AI_Time.pauseCount == 0)
    {
        // Noted only for the outermost pause; a nested one must not move the start, or the stretch
        // before it would be lost.
        AI_Time.pauseStartSeconds = TIM_Clock.gameTimeSeconds;
        AI_Time.pauseStartMicro = TIM_Clock.gameTime;
    }
    ++AI_Time.pauseCount;
}

// Only the step from 1 to 0 settles the pause. Paused at 100 s and resumed at 104 s, the offset
// grows by 4, so the AI clock reads 100 again, less earlier pauses.
int AI_Time_Resume()
{
    if (AI_Time.pauseCount == 1)
    {
        const std::int64_t d = TIM_Clock.gameTime - AI_Time.pauseStartMicro;
        AI_Time.pauseOffset += TIM_Clock.gameTimeSeconds - AI_Time.pauseStartSeconds;
        AI_Time.accumulatedPause += d;
        TIM_Clock.playTimeBase += d;
        if (VCR_IsPlayingBack(ENG_Recorder))
        {
            // AI_Time_GetCurrent subtracts accumulatedPause from this clock during playback;
            // moving both by the same amount keeps its reading from jumping.
            ENG_Recorder->sampleClock += d;
        }
        AI_Time.pauseStartSeconds = -1.0f;
        AI_Time.pauseStartMicro = -1;
    }
    // An unmatched resume leaves 0. A negative count would make the next pause skip noting its
    // start.
    if (AI_Time.pauseCount > 0)
    {
        --AI_Time.pauseCount;
    }
    return AI_Time.pauseCount;
}

void AI_Time_SetTrackWait(float seconds)
{
    if (AI_CallInstance && AI_RunningTrack >= 0 && AI_RunningTrack < AI_kTrackCount)
    {
        AI_CallInstance->tracks[AI_RunningTrack].wait = seconds;
    }
    // Runs even when there is no valid track to set, so the target never outlives the call.
    AI_ResetTarget();
}

void AI_Time_StartTimer(std::int32_t id, float duration)
{
    Start(id, duration, 0);
}

void AI_Time_StartRealTimer(std::int32_t id, float duration)
{
    Start(id, duration, 1);
}

float AI_Time_GetTimerLeft(std::int32_t id)
{
    const auto found = Timers().find(id);
    if (found == Timers().end() || found->second.isStopped)
    {
        return kTimerMissing;
    }
    // Goes below zero once the timer has run out: due 17 at clock 20 gives -3.
    return found->second.due - NowOf(found->second);
}

// The entry stays in the map with its stop time, which lets AI_Time_UpdateTimers revive it after a
// rewind. An unknown id is ignored.
void AI_Time_StopTimer(std::int32_t id)
{
    const auto found = Timers().find(id);
    if (found != Timers().end())
    {
        found->second.stopped = NowOf(found->second);
        found->second.isStopped = true;
    }
}

// A timer due at 20 is stopped at, say, 30.5 and erased once the clock passes 40.5. If the clock
// goes back to 25 in between, it runs again with -5 left.
void AI_Time_UpdateTimers()
{
    auto& timers = Timers();
    for (auto it = timers.begin(); it != timers.end();)
    {
        Timer& timer = it->second;
        const float now = NowOf(timer);
        const bool stopped = timer.isStopped;
        // Measures from the stop for a stopped timer and from the due time for a running one. A
        // positive result on a stopped timer means the clock has gone back before the stop.
        const float diff = (stopped ? timer.stopped : timer.due) - now;
        if (timer.start > now || (diff < kTimerGrace && stopped))
        {
            // erase returns the following entry, so the loop must not advance once more.
            it = timers.erase(it);
            continue;
        }
        if (diff < kTimerGrace)
        {
            timer.stopped = now;
            timer.isStopped = true;
        }
        else if (stopped && diff > 0.0f)
        {
            timer.stopped = 0.0f;
            timer.isStopped = false;
        }
        ++it;
    }
}

void AI_Time_EndPause()
{
    if (AI_Time.pauseCount > 0)
    {
        // Drops all nesting at once: a count of 3 becomes 1, and a single resume then books the
        // stretch since the first pause.
        AI_Time.pauseCount = 1;
        AI_Time_Resume();
    }
}

void AI_Time_Reset()
{
    AI_Time = {0, -1.0f, -1, 0.0f, 0};
    Timers().clear();
    TIM_Clock.timeScale = 1.0f;
}

const AI_NativeRow AI_TimeRows[] = {
    {7099, IsPaused},
    {7100, Wait},
    {7101, GetCurrent},
    {7102, IsElapsed},
    {7103, GetFrameTime},
    {7104, SetTimeScale},
    {7105, Pause},
    {7106, Resume},
    {7107, GetClockMicro},
    {7108, IsMicroElapsed},
    {7109, GetTimeScale},
    {7110, ResetPlayTime},
    {7111, StartTimer},
    {7112, GetTimerLeft},
    {7113, StopTimer},
    {7114, GetGameTime},
    {7115, IsGameTimeElapsed},
    {7116, GetRealTime},
    {7117, IsRealTimeElapsed},
    {7118, StartRealTimer},
    {7119, GetUnscaledFrameTime},
};
// Taken from the array, so a new row is counted by itself. It has to stand here, where the array's
// size is known.
const std::size_t AI_TimeRowCount = sizeof AI_TimeRows / sizeof AI_TimeRows[0];
