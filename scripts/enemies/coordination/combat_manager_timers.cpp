// The combat manager's timers and counters: the countdown in main runs, the actor counters, the busy
// times, the attack-turn entries and the frame counters.
#include "scripts/enemies/coordination/combat_manager.h"

#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Combat_Manager
{
namespace
{
// Keeps the manager's clocks, which come in three kinds: a countdown in main runs, busy times
// reduced by the frame time, and time stamps compared with a lifetime, where 0 means not set. The
// main run steps the countdown first and updates the attack timers, busy times and frame counters
// near its end. The attack timers decide per target whether another attack may start, and clear
// ready declarations that have grown too old.
constexpr float kCountdownRuns = 5.0f;
constexpr float kReadyLifetime = 1.0f;
constexpr std::int32_t kManagerTimersControlActive = 0x40000;

// A ready declaration lapses one second after it was made, while its attacker is active.
void LapseReadyDeclarations(AI_Instance* self, std::int32_t i)
{
    for (std::int32_t j = 0; j < kSlots32; ++j)
    {
        OBJ_GameObject* occupant = ObjectOf(GetAt(self, mao_SlotOccupant, {j, i}));
        // An empty slot or an inactive occupant keeps its declaration untouched, however old it
        // is.
        if (!occupant || (AI_Obj_GetControlFlags(occupant) & kManagerTimersControlActive) == 0 ||
            GetAt(self, mai_SlotAttackReady, {j, i}) == 0)
        {
            continue;
        }
        const float readyTime = GetAt(self, maf_SlotReadyTime, {j, i});
        // A declaration without a time stamp does not lapse here.
        if (readyTime != 0.0f && AI_Time_IsElapsed(readyTime, kReadyLifetime))
        {
            SetAt(self, mai_SlotAttackReady, {j, i}, 0);
        }
    }
}
} // namespace

// Starting again while it runs sets it back to the full five. It then reads 4, 3, 2, 1, 0 and is
// over after the fifth step.
void fn_Countdown_Start(ObjRef manager)
{
    Procedure frame(manager, kModel);
    Set(frame.instance(), mf_Countdown, kCountdownRuns);
}

// A countdown resting at 0 also counts as over.
void fni_Countdown_IsOver(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mf_Countdown) <= 0.0f ? 1 : 0;
}

void fn_Countdown_Step(ObjRef manager)
{
    Procedure frame(manager, kModel);
    const float countdown = Get(frame.instance(), mf_Countdown);
    // Without this guard the value would go on below zero, one per main run.
    if (countdown > 0.0f)
    {
        Set(frame.instance(), mf_Countdown, countdown - 1.0f);
    }
}

void fn_Counter_Increment(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_Counter, WrappingSum(Get(self, mi_Counter), 1));
    Set(self, mi_Counter2, WrappingSum(Get(self, mi_Counter2), 1));
}

// A lower of 0 raises the actor's counter, any other value lowers it. An actor that is not in the
// array changes nothing, not even the change times.
void fn_ActorCounter_Update(ObjRef manager, ObjRef actor, std::int32_t lower)
{
    std::int32_t i = -1;
    fni_ActorArray_Find(manager, &i, actor);
    if (i == -1)
    {
        return;
    }
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t counter = GetAt(self, mai_ActorCounter, i);
    // Lowering stops at 0, so 3 becomes 2 and 0 stays 0; raising wraps on overflow.
    SetAt(self, mai_ActorCounter, i, lower == 0 ? WrappingSum(counter, 1) : counter > 0 ? counter - 1 : 0);
    const float now = AI_Time_GetCurrent();
    Set(self, mf_CounterLastChangeTime, now);
    // Only the first change after a reset is stamped; the reset puts the 0 back.
    if (Get(self, mf_CounterFirstChangeTime) == 0.0f)
    {
        Set(self, mf_CounterFirstChangeTime, now);
    }
}

// Leaves the last change time alone, so the main run's age test stays true and repeats the reset
// on its periodic runs until a counter changes again.
void fn_ActorCounter_Reset(ObjRef manager)
{
    Procedure frame(manager, kModel);
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        SetAt(frame.instance(), mai_ActorCounter, i, 0);
    }
    Set(frame.instance(), mf_CounterFirstChangeTime, 0.0f);
}

void fn_TargetBusyTime_Step(ObjRef manager)
{
    Procedure frame(manager, kModel);
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        const float busy = GetAt(frame.instance(), maf_TargetBusyTime, i);
        if (busy > 0.0f)
        {
            // Clamping lands on exactly 0, which the target search needs to read the target as not
            // busy: 0.01 left in a frame of 0.03 gives 0, not -0.02.
            SetAt(frame.instance(), maf_TargetBusyTime, i, std::max(busy - AI_Time_GetFrameTime(), 0.0f));
        }
    }
}

void fn_AttackTimers_Update(ObjRef manager)
{
    // Must come first, because the limit read below is the one this call stores.
    fn_AttackTimerLimit_Update(manager);
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const float limit = Get(self, mf_AttackTimerLimit);
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        std::int32_t running = 0;
        for (std::int32_t j = 0; j < kSlots32; ++j)
        {
            const float started = GetAt(self, maf_SlotAttackTimer, {j, i});
            if (started == 0.0f)
            {
                continue;
            }
            // An expired timer is cleared and not counted in the same pass, so its place is free
            // at once.
            if (AI_Time_IsElapsed(started, limit))
            {
                SetAt(self, maf_SlotAttackTimer, {j, i}, 0.0f);
            }
            else
            {
                ++running;
            }
        }
        // With a limit of 2, one running attack still allows another and two do not; a limit of 0
        // allows none.
        SetAt(self, mai_TargetAttackAllowed, i, running < GetAt(self, mai_TargetAttackLimit, i) ? 1 : 0);
        LapseReadyDeclarations(self, i);
    }
}

// The lifetime oscillates between bounds it never leaves: with these constants it is 2.15 every frame.
void fn_AttackTimerLimit_Update(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const float phase = Get(self, mf_AttackTimerPhase) + 0.2f * AI_Time_GetFrameTime();
    Set(self, mf_AttackTimerPhase, phase);
    // The cosine term runs from 3.5 to 10.5, wholly above the upper bound of 2.15, so the clamp
    // decides the result.
    Set(self, mf_AttackTimerLimit, std::clamp((std::cos(phase) + 2.0f) * 3.5f, 0.4f, 2.15f));
}

void fn_FrameCounters_Step(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // Runs through 0 to 7: after 7 the sum is 8 and the remainder 0.
    Set(self, mi_FrameMod8, AI_Math_ModInt(WrappingSum(Get(self, mi_FrameMod8), 1), 8));
    Set(self, mi_FrameFlag, 0);
}

} // namespace scripts::Combat_Manager
