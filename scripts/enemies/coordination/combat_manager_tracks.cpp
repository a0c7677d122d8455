// The combat manager's registered functions: the start-up that clears the tables, the start that makes
// the probes, the message track and the per-frame coordination.
#include "scripts/enemies/coordination/combat_manager.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Combat_Manager
{
namespace
{
// Runs the manager's life from empty tables to per-frame work. The start-up resets the tables and
// announces the manager in the game state; the start then makes the probes and either switches its
// track to the main function or stops it, in which case message 110 can start the main function
// later. Each main run steps the timers, rebuilds the ring around the main actor, frees slots held
// too long and moves the ray cycle on. All of them share the manager's instance variables, so the
// tables must be reset before the others run.
constexpr std::int32_t kMsgStartMain = 110;
constexpr std::int32_t kMsgStop = 111;
constexpr int kMainTrack = 2;
constexpr int kStateByte = 32;
constexpr std::int32_t kManagerTracksControlActive = 0x40000;
constexpr float kManagerTracksTwoPi = 6.283185f;
constexpr float kCounterLifetime = 5.0f;
constexpr float kAttackerHold = 5.0f;
constexpr float kBlockHold = 1.0f;

// The start and the message handler both get the main function here. The cache lasts across calls
// and is refreshed before each read.
AI_Function* MainFunction()
{
    static KeyCache keys({KeySpec{type::Function, kMainKey}});
    keys.Refresh();
    return keys.Function(0);
}

// While a cinematic plays the change and engage times move with it, so they do not age.
void ShiftTimesForCinematic(AI_Instance* self)
{
    const float dt = AI_Time_GetFrameTime();
    Set(self, mf_CounterLastChangeTime, Get(self, mf_CounterLastChangeTime) + dt);
    Set(self, mf_PauseShiftedTime, Get(self, mf_PauseShiftedTime) + dt);
    if (Get(self, mf_CounterFirstChangeTime) == 0.0f)
    {
        Set(self, mf_CounterFirstChangeTime, dt);
    }
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        const float engaged = GetAt(self, maf_TargetEngageTime, i);
        // A 0 means never engaged and must stay 0; adding the frame time would make the target
        // look engaged to the search.
        if (engaged != 0.0f)
        {
            SetAt(self, maf_TargetEngageTime, i, engaged + dt);
        }
    }
}

// Gives -1 if the main actor is not in the target table; the main run then leaves the ring alone.
std::int32_t MainActorIndex(const AI_Instance* self)
{
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        if (Designates(GetAt(self, mao_Targets, i), kMainActor))
        {
            return i;
        }
    }
    return -1;
}

// The main actor's ring follows its cell, turns with its spin and is built anew; the holds of its slots
// lapse: an attacker's after five seconds, the manager's own block after one.
void UpdateMainActorRing(ObjRef manager, AI_Instance* self, std::int32_t m)
{
    fn_Target_UpdateCell(manager, m);
    // The angle has to advance before the build, which takes it as an argument.
    AdvanceLayoutAngle(self, m);
    fn_MatrixLayout_Build(manager, m, Get(self, mi_SlotCount), Get(self, mf_SlotRadius), Get(self, mf_SlotSpread),
                          GetAt(self, maf_LayoutAngle, m));
    const std::int32_t slots = GetAt(self, mai_TargetSlotCount, m);
    if (slots > kSlots32)
    {
        Diag_Hook("Combat_Manager: a ring has more than four slots", {static_cast<float>(slots)});
    }
    const ObjRef me = Get(self, mo_Me);
    // The count may exceed the table, so the loop is cut to the slots that exist per target.
    for (std::int32_t j = 0; j < std::min(slots, kSlots32); ++j)
    {
        const ObjRef occupant = GetAt(self, mao_SlotOccupant, {j, m});
        if (occupant == kNoObject)
        {
            continue;
        }
        const float hold = Designates(occupant, me) ? kBlockHold : kAttackerHold;
        // The hold runs from the slot's time stamp, which this loop does not renew; an occupant
        // whose stamp is not renewed loses the slot.
        if (AI_Time_IsElapsed(GetAt(self, maf_SlotTime, {j, m}), hold))
        {
            SetAt(self, mao_SlotOccupant, {j, m}, kNoObject);
        }
    }
}
} // namespace

void AdvanceLayoutAngle(AI_Instance* self, std::int32_t i)
{
    // The spin is in turns per second: 0.25 over a frame of 0.02 seconds adds about 0.031 radians.
    // The remainder keeps the stored angle from growing without bound.
    const float angle =
        GetAt(self, maf_LayoutSpin, i) * kManagerTracksTwoPi * AI_Time_GetFrameTime() + GetAt(self, maf_LayoutAngle, i);
    SetAt(self, maf_LayoutAngle, i, AI_Math_ModFloat(angle, kManagerTracksTwoPi));
}

int bhv_StartUp()
{
    // The order fixes the indexes used below: 0 is the manager's object, 1 the game state.
    static KeyCache keys({KeySpec{type::Object, kObjectKey}, KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    // Identity flag 0x8000 stays: it is the message queue here, and messages 110 and 111 must reach the
    // manager.
    AI_Inst_SetStateByte(AI_CurObject, kStateByte);
    // Later code compares slot occupants with this handle to tell the manager's own block from an
    // attacker, and registers the removal listener on it.
    Set(self, mo_Me, RefOf(AI_CurObject));
    // A mismatch is only reported; the start-up still goes on with the current object.
    if (AI_CurObject != keys.Object(0))
    {
        Diag_Hook("Combat_Manager: the start-up runs on another object than the manager");
    }
    // The teardown sets this back to 0, so it tells others whether the manager can be called.
    Set(GameStateOf(keys[1]), kUniversePresent, 1);
    Set(self, mi_StopRequested, 0);
    // Makes the first main run do its periodic work at once instead of waiting for the eleventh
    // frame.
    Set(self, mi_ForceUpdate, 1);
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kAllies); ++k)
    {
        SetAt(self, mao_Allies, k, kNoObject);
    }
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kEnemies); ++k)
    {
        SetAt(self, mao_Enemies, k, kNoObject);
    }
    const std::int32_t limit = Get(self, mi_DefaultAttackLimit);
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        SetAt(self, mao_Targets, i, kNoObject);
        SetAt(self, maf_TargetRadius, i, 0.0f);
        SetAt(self, maf_TargetSpread, i, 0.0f);
        SetAt(self, mai_TargetSlotCount, i, 0);
        SetAt(self, maf_LayoutAngle, i, 0.0f);
        for (std::int32_t j = 0; j < kSlots32; ++j)
        {
            SetAt(self, mav_SlotDirection, {j, i}, MATH_Vector{});
            SetAt(self, mao_SlotOccupant, {j, i}, kNoObject);
            SetAt(self, maf_SlotTime, {j, i}, 0.0f);
            // Every target's rays fall in the main frame's ray cycle: slot by slot, ray by ray.
            for (std::int32_t r = 0; r < static_cast<std::int32_t>(kRays); ++r)
            {
                // Numbers the rays without gaps: slot 0 takes 0 to kRays - 1 and slot 1 begins at
                // kRays. The number does not depend on the target, so the same ray of every target
                // shares a turn.
                SetAt(self, mai_RayTurn, {j, r, i}, j * static_cast<std::int32_t>(kRays) + r);
                SetAt(self, mao_RayHit, {j, r, i}, kNoObject);
                SetAt(self, mav_RayHitPoint, {j, r, i}, MATH_Vector{});
                SetAt(self, mav_RayHitNormal, {j, r, i}, MATH_Vector{});
            }
            SetAt(self, maf_SlotAttackTimer, {j, i}, 0.0f);
        }
        SetAt(self, mai_TargetAttackLimit, i, limit);
        // No attack is allowed until the first main run has counted the running timers.
        SetAt(self, mai_TargetAttackAllowed, i, 0);
        SetAt(self, maf_TargetBusyTime, i, 0.0f);
    }
    return kGoOn;
}

// Runs on a track because it switches the track it runs on.
int bhv_Start()
{
    AI_Instance* self = AI_CurInstance;
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        SetAt(self, maf_LayoutAngle, i, 0.0f);
    }
    OBJ_GameObject* probeTemplate = ObjectOf(Get(self, mo_ProbeTemplate));
    // Without a template no probes are made, but the track below is still switched or stopped.
    if (probeTemplate)
    {
        OBJ_GameObject* owner = ObjectOf(Get(self, mo_Me));
        for (std::int32_t j = 0; j < kSlots32; ++j)
        {
            OBJ_GameObject* probe = AI_Obj_Duplicate(probeTemplate, MATH_Vector{}, owner);
            // Only target 0's entries are filled here, and these are the ones the teardown
            // destroys. The handle is stored even if the duplicate is null, which the teardown
            // skips.
            SetAt(self, mao_SlotProbe, {j, 0}, RefOf(probe));
            if (probe)
            {
                AI_Obj_SetWorldToMain(probe);
            }
        }
    }
    if (Get(self, mi_StartActive) != 0)
    {
        AI_Flow_SwitchCurrentTrack(MainFunction());
    }
    else
    {
        // The manager then stays idle until message 110 puts the main function on its track.
        AI_Flow_StopCurrentTrack();
    }
    return kGoOn;
}

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [self](const AI_Message& message)
                   {
                       if (message.id == kMsgStartMain)
                       {
                           AI_Flow_SwitchTrack(kMainTrack, MainFunction());
                       }
                       else if (message.id == kMsgStop)
                       {
                           // Only records the request; no track is stopped here.
                           Set(self, mi_StopRequested, 1);
                       }
                   });
    return kGoOn;
}

// The order matters: timers first, then the ring with the grid marks lifted, then the attack
// timers, which look at the slots the ring step has just freed, and last the counters for the next
// frame.
int bhv_Main()
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    const ObjRef manager = RefOf(AI_CurObject);
    fn_Countdown_Step(manager);
    fn_CryForHelp_Update(manager);
    fn_MatrixLayout_SpinStep(manager);
    fn_UpdateActorSpeeds(manager);
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(keys[0], &cinematic);
    if (cinematic != 0)
    {
        ShiftTimesForCinematic(self);
    }
    const std::int32_t m = MainActorIndex(self);
    // The reset of old counters and the drawing of attack kinds run on a forced update or every
    // eleventh frame; the rest runs every time.
    if (Get(self, mi_ForceUpdate) != 0 || AI_Flow_EveryEleventhFrame(AI_CurObject) == 1)
    {
        if (AI_Time_IsElapsed(Get(self, mf_CounterLastChangeTime), kCounterLifetime))
        {
            fn_ActorCounter_Reset(manager);
        }
        fn_MatrixLayout_DrawAttackKinds(manager);
    }
    // The fighters' own marks leave the grid while the ring is built.
    fn_Strategy_SetActorsGridStatus(manager, kGridListEnemies, 0);
    fn_Strategy_SetActorsGridStatus(manager, kGridListAllies, 0);
    OBJ_GameObject* mainActor = AI_Glob_GetObject(0);
    // If the main actor is missing from the table, gone or inactive, its ring and slot holds stay
    // as the last run left them.
    if (m != -1 && mainActor && (AI_Obj_GetControlFlags(mainActor) & kManagerTracksControlActive) != 0)
    {
        UpdateMainActorRing(manager, self, m);
    }
    // Stands outside the condition so that the marks come back even when no ring was built.
    fn_Strategy_SetActorsGridStatus(manager, kGridListEnemies, 1);
    fn_Strategy_SetActorsGridStatus(manager, kGridListAllies, 1);
    fn_AttackTimers_Update(manager);
    fn_TargetBusyTime_Step(manager);
    // Cleared only after the periodic step has seen it, so a request made between two runs is
    // served once.
    Set(self, mi_ForceUpdate, 0);
    // Two turns per slot: four slots give a cycle of 8. The unsigned product wraps on overflow
    // instead of being undefined.
    const std::int32_t cycle = static_cast<std::int32_t>(2u * static_cast<std::uint32_t>(Get(self, mi_SlotCount)));
    // In a cycle of 8 the counter goes from 7 back to 0.
    const std::int32_t rayCounter = AI_Math_ModInt(WrappingSum(Get(self, mi_RayCounter), 1), cycle);
    Set(self, mi_RayCounter, rayCounter);
    // Publishes the current turn, counted from 0 like the numbers the start-up gave to the single
    // rays.
    Set(self, mi_RayTurn, rayCounter);
    Set(self, mi_TurnValueCopy, Get(self, mi_TurnValue));
    fn_FrameCounters_Step(manager);
    return kGoOn;
}

} // namespace scripts::Combat_Manager
