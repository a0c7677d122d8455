// The trap's warm-up (trigger wait, warm-up action, hand-over to the active phase) and retraction (delay,
// retract action, rest, then a new cycle or the end), with the stop, effect and notification procedures.
#include "scripts/objects/io_traps.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_traps_vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_Traps
{
namespace
{
constexpr std::int32_t kTrapsWarmupModifierType = 15;
constexpr std::int32_t kTrapsWarmupHidden = 0x40000;
constexpr std::int32_t kEffectOn = 64;
// Combined with an action number, so action 2 is passed as 0x80000002. The cast is needed because
// the constant does not fit a signed 32-bit literal.
constexpr std::int32_t kTrapsWarmupRestart = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t kWarmUpActionId = 2;
constexpr std::int32_t kRetractActionId = 7;
constexpr std::int32_t kIdleFrames = 8;
// The order matters: Effects gives a count, and that many are taken from the front.
constexpr Var<std::uint32_t> kTrapsWarmupEffects[] = {mo_Effect1, mo_Effect2, mo_Effect3};

// The effects of a sliding trap that follow its phases: all three for kind 5, the first for kind 9.
int Effects(std::int32_t kind)
{
    return kind == 5 ? 3 : (kind == 9 ? 1 : 0);
}

// The hand-over sets kEffectOn and clears the hidden bit; a stop at rest does the reverse. Empty
// effect slots are skipped.
void ChangeEffects(const AI_Instance* self, std::int32_t kind, std::int32_t set, std::int32_t clear)
{
    for (int i = 0; i < Effects(kind); ++i)
    {
        if (OBJ_GameObject* effect = ObjectOf(Get(self, kTrapsWarmupEffects[i])))
        {
            AI_PartGen_ChangeFlags(effect, set, clear);
        }
    }
}

// One particle entry on each generator at the trap's position.
template <std::size_t N> void Burst(ObjRef trap, KeyCache<N>& generators)
{
    // Fixed axes, so the burst keeps its direction however the trap is turned.
    static const MATH_Vector kAxisX{1, 0, 0};
    static const MATH_Vector kAxisY{0, 0, -1};
    static const MATH_Vector kAxisZ{0, 1, 0};
    generators.Refresh();
    const MATH_Vector at = PositionOf(trap);
    for (std::size_t i = 0; i < N; ++i)
    {
        if (OBJ_GameObject* generator = generators.Object(i))
        {
            AI_PartGen_AddEntry(generator, at, kAxisX, kAxisY, kAxisZ, nullptr);
        }
    }
}

// The request is used up here; left set, it would stop the next start as well. Disarming is left
// to the caller.
void StopAndGoIdle(AI_Instance* self)
{
    Set(self, mi_Mode, kIdle);
    Set(self, mb_StopRequested, 0);
    AI_Flow_StopTrack(2);
}

// Mode 1: the warm-up time, then the trigger of a floor trap or the next hole of a spike line; true when
// the warm-up is over this frame.
bool WarmingUp(ObjRef trap, AI_Instance* self, std::int32_t kind)
{
    std::int32_t ignored = 0;
    // Comes before the time test, so that holes stepped on during the wait are queued too.
    if (kind == 14)
    {
        fn_IsTriggered(trap, &ignored);
    }
    if (!AI_Time_IsElapsed(Get(self, mf_ModeTime), Get(self, mf_WarmUpTime)))
    {
        return false;
    }
    // The mode time is not restarted, so once the warm-up time is over the trigger is tested on
    // each run until it fires or a stop comes.
    if (kind == 1)
    {
        if (Get(self, mb_StopRequested))
        {
            fn_Disarm(trap);
            StopAndGoIdle(self);
            return false;
        }
        std::int32_t triggered = 0;
        fn_IsTriggered(trap, &triggered);
        if (!triggered)
        {
            return false;
        }
        // Armed as soon as it is triggered, before any warm-up action starts.
        fn_Arm(trap);
    }
    if (kind == 14)
    {
        Set(self, mf_RestTime, 0.0f);
        if (Get(self, mb_StopRequested))
        {
            StopAndGoIdle(self);
            // A line that drives another trap has a second track to end.
            if (Get(self, mi_HoleMode) == 1)
            {
                AI_Flow_StopTrack(1);
            }
            return false;
        }
        // A trap already at its hole skips this. Popping again would lose the next hole in the
        // queue.
        if (!Get(self, mb_RoamMoved))
        {
            std::int32_t hole = -1;
            fn_PopQueuedHole(trap, &hole);
            if (hole == -1)
            {
                std::int32_t free = 0;
                fn_IsHoleFree(trap, &free);
                // With nothing queued and no hole locked, the wait becomes mf_HoleWaitTime, still
                // counted from the same mode time.
                if (free)
                {
                    Set(self, mf_WarmUpTime, Get(self, mf_HoleWaitTime));
                }
                return false;
            }
            fn_MoveToHole(trap, hole);
        }
    }
    switch (kind)
    {
    case 1:
        fn_Effects_Floor(trap);
        break;
    case 4:
        Diag_Hook("IO Traps: warm-up over");
        fn_Arm(trap);
        break;
    case 3:
    case 5:
    case 6:
    case 9:
    case 13:
        Diag_Hook("IO Traps: warm-up over");
        break;
    case 8:
    case 15:
        fn_Effects_Crusher(trap);
        break;
    case 14:
        fn_Effects_Spike(trap);
        // A roaming spike passes here twice. With a warm-up of 2 begun at time 10, it moves and
        // bursts at 12, restarts the clock, then bursts again at 14 and goes on. A driven trap
        // arrives with mb_RoamMoved set and passes once.
        if (!Get(self, mb_RoamMoved))
        {
            // The spike shows at its new hole first and warms up there from now on.
            Set(self, mf_ModeTime, AI_Time_GetCurrent());
            Set(self, mb_RoamMoved, 1);
            return false;
        }
        break;
    default:
        break;
    }
    return true;
}

// The end of a cycle: a pending start runs the trap again, a single run tells its linked objects, and
// the trap goes idle.
void EndOfCycle(ObjRef trap, OBJ_GameObject* object, AI_Instance* self, std::int32_t kind)
{
    // A single run takes precedence over pending starts: it ends the trap and tells the linked
    // objects.
    if (Get(self, mi_PendingStarts) != 0 && !Get(self, mb_SingleRun))
    {
        fn_SetMode(trap, kWarmUp);
        Set(self, mi_PendingStarts, 0);
        return;
    }
    if (Get(self, mb_SingleRun))
    {
        Set(self, mb_SingleRun, 0);
        fn_NotifyLinkedOff(trap);
    }
    fn_Disarm(trap);
    Set(self, mi_Mode, kIdle);
    AI_Obj_ChangeExtendedBits(object, 0x4000, 0);
    AI_Flow_StopTrack(2);
    // Kind 13 keeps the action it has; the others go back to action 0.
    if (kind != 13)
    {
        AI_Act_SetAction(object, 0);
    }
}

// A stop is dealt with before anything else. After that, kinds 1 and 14 wait out their rest time
// and warm up again, while the others end their cycle at once.
void AtRest(ObjRef trap, OBJ_GameObject* object, AI_Instance* self, std::int32_t kind)
{
    std::int32_t ignored = 0;
    if (Get(self, mb_StopRequested))
    {
        for (std::uint32_t i = 0; i < mao_Emitters.count; ++i)
        {
            if (OBJ_GameObject* emitter = ObjectOf(GetAt(self, mao_Emitters, i)))
            {
                AI_PartGen_ChangeFlags(emitter, kTrapsWarmupHidden, 0);
            }
        }
        // Kinds 5 and 9 also switch off their effects and jump back to the rest position.
        if (Effects(kind) > 0)
        {
            ChangeEffects(self, kind, kTrapsWarmupHidden, kEffectOn);
            fn_ReturnToRest(trap);
        }
        // Cleared before the cycle ends, because a pending start may begin a new warm-up there and
        // this request would stop it.
        Set(self, mb_StopRequested, 0);
        EndOfCycle(trap, object, self, kind);
        return;
    }
    const bool rested = AI_Time_IsElapsed(Get(self, mf_ModeTime), Get(self, mf_RestTime)) != 0;
    if (kind == 14)
    {
        // Steps on holes are still queued while the spike rests.
        if (!rested)
        {
            fn_IsTriggered(trap, &ignored);
            return;
        }
        // Must come before the trigger call: LineTriggered does not queue the hole the line stands
        // on while this is set, so a hole still stepped on can now be queued again.
        Set(self, mb_RoamMoved, 0);
        fn_IsTriggered(trap, &ignored);
        fn_SetMode(trap, kWarmUp);
        if (Get(self, mi_HoleMode) == 0)
        {
            // A driven trap sleeps until its line moves it to the next hole.
            AI_Obj_SetUpdateDisabled(object, 1);
            AI_Obj_SetDeactivated(object, 1);
            // Giving the lock back lets the line's fn_AdvanceHole wake this trap at another hole.
            if (Get(self, mo_HoleOwner) != kNoObject)
            {
                fn_ReleaseHoleLock(Get(self, mo_HoleOwner), Get(self, mi_HoleOwnerSlot));
            }
        }
        return;
    }
    if (kind == 1)
    {
        if (rested)
        {
            // A floor trap's single run tells the linked objects but does not go idle; the trap
            // waits for a touch again.
            if (Get(self, mb_SingleRun))
            {
                Set(self, mb_SingleRun, 0);
                fn_NotifyLinkedOff(trap);
            }
            fn_SetMode(trap, kWarmUp);
        }
        return;
    }
    EndOfCycle(trap, object, self, kind);
}
} // namespace

// The modes are tested one after another, not as alternatives, so a trap without a warm-up action
// can go from warm-up through hand-over to kStarting in one run.
int bhv_WarmUp()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef trap = RefOf(object);
    const std::int32_t frames = Get(self, mi_FrameCount);
    if (frames < kIdleFrames)
    {
        Set(self, mi_FrameCount, frames + 1);
        return kGoOn;
    }
    const std::int32_t kind = Get(self, mi_Kind);
    if (Get(self, mi_Mode) == kWarmUp)
    {
        if (!WarmingUp(trap, self, kind))
        {
            return kGoOn;
        }
        if (Get(self, mb_WarmUpAction))
        {
            AI_Act_SetAction(object, kTrapsWarmupRestart | kWarmUpActionId);
            Set(self, mi_Mode, kWarmUpAction);
        }
        else
        {
            Set(self, mi_Mode, kHandOver);
            Set(self, mf_ModeTime, AI_Time_GetCurrent());
        }
    }
    if (Get(self, mi_Mode) == kWarmUpAction)
    {
        if (kind == 4)
        {
            fn_DetectHits(trap);
        }
        // Repeated on each run of the action, so kinds that WarmingUp did not arm can hurt from
        // the action on.
        fn_Arm(trap);
        if (AI_Act_IsActionEnded(object))
        {
            Set(self, mi_Mode, kHandOver);
            Set(self, mf_ModeTime, AI_Time_GetCurrent());
        }
    }
    if (Get(self, mi_Mode) == kHandOver)
    {
        // A stop that came during the warm-up action skips the active phase, but the trap still
        // goes through its retraction.
        if (Get(self, mb_StopRequested))
        {
            fn_SetMode(trap, kRetractDelay);
        }
        else
        {
            // The side is chosen before the mode changes to kStarting.
            if (kind == 6)
            {
                fn_BladeWall_ChooseSide(trap);
            }
            ChangeEffects(self, kind, kEffectOn, kTrapsWarmupHidden);
            fn_SetMode(trap, kStarting);
        }
    }
    // Not reached during the idle frames or while the warm-up still waits.
    fn_DetectHits(trap);
    return kGoOn;
}

// As in bhv_WarmUp, the phases follow on within one run: with no retract action, the delay's end
// leads straight to AtRest.
int bhv_Retract()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef trap = RefOf(object);
    const std::int32_t kind = Get(self, mi_Kind);
    if (Get(self, mi_Mode) == kRetractDelay)
    {
        if (!AI_Time_IsElapsed(Get(self, mf_ModeTime), Get(self, mf_RetractDelay)))
        {
            return kGoOn;
        }
        // Kind 4 is armed for its way back. Kinds 5, 8, 9, 13 and 15 switch off what moved or
        // blocked; kinds 1 and 14 need nothing here.
        switch (kind)
        {
        case 4:
            fn_Arm(trap);
            break;
        case 5:
            fn_Stop_Slider(trap);
            break;
        case 8:
        case 15:
            fn_Stop_Crusher(trap);
            break;
        case 9:
        case 13:
            fn_Stop_Ram(trap);
            break;
        default:
            break;
        }
        if (Get(self, mb_RetractAction))
        {
            AI_Act_SetAction(object, kTrapsWarmupRestart | kRetractActionId);
            Set(self, mi_Mode, kRetractAction);
        }
        else
        {
            Set(self, mi_Mode, kAtRest);
        }
    }
    if (Get(self, mi_Mode) == kRetractAction)
    {
        if (kind == 4)
        {
            fn_DetectHits(trap);
        }
        if (!AI_Act_IsActionEnded(object))
        {
            return kGoOn;
        }
        Set(self, mi_Mode, kAtRest);
        // These two kinds measure a rest time, which starts when the action ends. Without a
        // retract action it counts from the same moment as the retract delay.
        if (kind == 1 || kind == 14)
        {
            Set(self, mf_ModeTime, AI_Time_GetCurrent());
        }
    }
    if (Get(self, mi_Mode) == kAtRest)
    {
        AtRest(trap, object, self, kind);
    }
    return kGoOn;
}

// A slider needs both stops, the modifier's and the geometry's.
void fn_Stop_Slider(ObjRef trap)
{
    fn_Stop_Ram(trap);
    fn_Stop_Crusher(trap);
}

void fn_Stop_Ram(ObjRef trap)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Disabling the modifier and setting both words belong together, so that the trap's variables
    // agree with the modifier's state.
    AI_Mdf_SetDisabled(frame.object(), kTrapsWarmupModifierType, -1, 1);
    Set(self, mb_ModifierOff, 1);
    Set(self, mb_ModifierOffApplied, 1);
}

void fn_Stop_Crusher(ObjRef trap)
{
    Procedure frame(trap, kModel);
    if (frame.instance())
    {
        AI_Col_ChangeGeometryFlags(frame.object(), 0, 255);
    }
}

// Puts the trap back at once, without a return leg. The travel position is reset as well because
// fn_TravelCheck places the trap there even when fn_TravelStep has nothing to do.
void fn_ReturnToRest(ObjRef trap)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mf_TravelTarget, 0.0f);
    Set(self, mf_TravelOffset, 0.0f);
    Set(self, mv_TravelPosition, Get(self, mv_RestPosition));
    AI_Obj_SetPosition(frame.object(), Get(self, mv_RestPosition));
}

// Sends an off event to each linked object that still exists, after the delay in the same slot.
void fn_NotifyLinkedOff(ObjRef trap)
{
    Procedure frame(trap, kModel);
    const AI_Instance* self = frame.instance();
    for (std::uint32_t i = 0; self && i < mao_Linked.count; ++i)
    {
        const ObjRef linked = GetAt(self, mao_Linked, i);
        OBJ_GameObject* receiver = ObjectOf(linked);
        if (!receiver)
        {
            continue;
        }
        AI_Message message = objects::EventMessage(linked, objects::kEventOff, 0);
        // Names the trap itself in the message, while the event is addressed to the linked object.
        message.object = frame.self();
        const float delay = GetAt(self, maf_LinkDelays, i);
        if (delay == 0.0f)
        {
            AI_Msg_Send(receiver, &message);
        }
        else
        {
            AI_Msg_SendDelayed(receiver, &message, delay);
        }
    }
}

// The generator cache is static, so all floor traps and spikes share it; the trap's position is
// what differs between bursts.
void fn_Effects_Floor(ObjRef trap)
{
    static KeyCache generators({KeySpec{type::Object, 0x87004B6D}, KeySpec{type::Object, 0x87004B6F}});
    Burst(trap, generators);
}

// The spike shows the floor trap's burst.
void fn_Effects_Spike(ObjRef trap)
{
    fn_Effects_Floor(trap);
}

// Works like the floor burst with a single generator, and serves kinds 8 and 15.
void fn_Effects_Crusher(ObjRef trap)
{
    static KeyCache generators({KeySpec{type::Object, 0x87004B71}});
    Burst(trap, generators);
}

} // namespace scripts::IO_Traps
