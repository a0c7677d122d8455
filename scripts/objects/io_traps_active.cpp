// The trap's active phase on track 2: the start delay, the hurting cycle with the kind's check, and the
// pause between cycles; with the start procedure of each kind and the floor trap's check.
#include "scripts/objects/io_traps.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_traps_vars.h"
#include "scripts/objects/objects.h"

namespace scripts::IO_Traps
{
namespace
{
constexpr std::int32_t kModifierType = 15;
constexpr std::int32_t kHidden = 0x40000;
// Added to the action number to start the action afresh even when it is already running.
constexpr std::int32_t kRestart = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t kOnceAction = 4;
constexpr std::int32_t kLoopAction = 5;
constexpr float kFloorActiveTime = 0.5f;

// What every start does first: a fresh outward leg from where the trap stands now.
void ResetTravel(ObjRef trap)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mf_TravelTarget, 0.0f);
    Set(self, mf_TravelOffset, 0.0f);
    Set(self, mf_TravelTarget, Get(self, mf_TravelDistance));
    // The rest position is taken anew at each start, so a trap moved in the meantime travels from
    // its new place. The travel position is copied from it below and must follow it.
    Set(self, mv_RestPosition, PositionOf(trap));
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    Set(self, mv_RestSight, sight);
    Set(self, mv_TravelPosition, Get(self, mv_RestPosition));
}

// The modifiers of a sliding trap back on, with its collision geometry and its first effect when asked.
void Unlock(ObjRef trap, bool geometry, bool effect)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Mdf_SetDisabled(frame.object(), kModifierType, -1, 0);
    // The request and the mark of what was applied are cleared together, so that both agree with
    // the modifier just switched on.
    Set(self, mb_ModifierOff, 0);
    Set(self, mb_ModifierOffApplied, 0);
    if (geometry)
    {
        AI_Col_ChangeGeometryFlags(frame.object(), 255, 0);
    }
    if (effect)
    {
        if (OBJ_GameObject* shown = ObjectOf(Get(self, mo_Effect1)))
        {
            AI_PartGen_ChangeFlags(shown, 0, kHidden);
        }
    }
}

// Kinds not listed have no start of their own: their travel is not reset and they are not armed
// here.
void StartKind(ObjRef trap, std::int32_t kind)
{
    switch (kind)
    {
    case 1:
        fn_Start_Floor(trap);
        break;
    case 3:
        fn_Start_Weapon(trap);
        break;
    case 4:
        fn_Start_Thrust(trap);
        break;
    case 5:
        fn_Start_Slider(trap);
        break;
    case 6:
        fn_Start_BladeWall(trap);
        break;
    case 8:
    case 15:
        fn_Start_Crusher(trap);
        break;
    case 9:
        fn_Start_Ram(trap);
        break;
    case 13:
        fn_Start_Catch(trap);
        break;
    case 14:
        fn_Start_SpikeLine(trap);
        break;
    default:
        break;
    }
}

// The kind's check: whether its cycle completed this frame. A kind without a check completes at once.
std::int32_t CheckKind(ObjRef trap, std::int32_t kind)
{
    // The default of 1 makes an unlisted kind end its cycle in its first active frame.
    std::int32_t complete = 1;
    switch (kind)
    {
    case 1:
        fn_Check_Floor(trap, &complete);
        break;
    case 3:
    case 4:
    case 6:
        objects::fni_ReturnZero(trap, &complete);
        break;
    case 5:
    case 8:
    case 9:
    case 15:
        fn_TravelCheck(trap, &complete);
        break;
    case 13:
        fn_Check_Catch(trap, &complete);
        break;
    case 14:
        fn_Check_SpikeLine(trap, &complete);
        break;
    default:
        break;
    }
    return complete;
}

void ShowEmitters(const AI_Instance* self, bool shown)
{
    for (std::uint32_t i = 0; i < mao_Emitters.count; ++i)
    {
        if (OBJ_GameObject* emitter = ObjectOf(GetAt(self, mao_Emitters, i)))
        {
            // The second argument sets flags and the third clears them, so showing means clearing
            // the hidden flag.
            AI_PartGen_ChangeFlags(emitter, shown ? 0 : kHidden, shown ? kHidden : 0);
        }
    }
}

// The time of 0 is a signal: BetweenCycles takes it as its first frame, stamps the current time
// and disarms the trap.
void EndCycle(AI_Instance* self)
{
    Set(self, mf_ModeTime, 0.0f);
    Set(self, mi_Mode, kBetweenCycles);
}

void Starting(ObjRef trap, AI_Instance* self, std::int32_t kind)
{
    if (!AI_Time_IsElapsed(Get(self, mf_ModeTime), Get(self, mf_StartDelay)))
    {
        return;
    }
    Set(self, mf_ModeTime, 0.0f);
    fn_SetSpeedTarget(trap, Get(self, mf_ActiveAnimSpeed));
    ShowEmitters(self, true);
    // The looping action wins when both flags are set.
    if (Get(self, mb_ActionLoop))
    {
        fn_PlayAction(trap, kRestart | kLoopAction);
    }
    else if (Get(self, mb_ActionOnce))
    {
        fn_PlayAction(trap, kRestart | kOnceAction);
    }
    // Runs once for a whole series of cycles: BetweenCycles goes back to the active mode directly,
    // so later cycles keep this rest position.
    StartKind(trap, kind);
    Set(self, mi_Mode, kActive);
}

void Active(ObjRef trap, OBJ_GameObject* object, AI_Instance* self, std::int32_t kind)
{
    // Kind 6 is left out because the end of its looping action ends its cycle below; replaying the
    // action here would hide that end.
    if (kind != 6 && Get(self, mb_ActionLoop) && AI_Act_IsActionEnded(object))
    {
        fn_PlayAction(trap, kRestart | kLoopAction);
    }
    // Hits are looked for before the check, so the frame that completes a cycle can still hurt.
    fn_DetectHits(trap);
    const bool complete = CheckKind(trap, kind) != 0;
    if (Get(self, mb_ActionOnce) || (kind == 6 && Get(self, mb_ActionLoop)))
    {
        // Cycles of a one-shot action end with the action.
        if (AI_Act_IsActionEnded(object))
        {
            EndCycle(self);
            if (Get(self, mb_SingleRun))
            {
                // A single run ends by asking for its own stop, so it leaves through the same path
                // as a stop from outside.
                Set(self, mb_StopRequested, 1);
            }
        }
    }
    else if (Get(self, mb_SingleRun) && complete)
    {
        Set(self, mb_StopRequested, 1);
    }
    // Read after the single-run branches, so a stop they raise counts in this frame. For most
    // kinds a stop or a completed cycle is enough; kinds 5 and 13 need both, so a completed leg
    // without a stop lets them travel on.
    const bool stop = Get(self, mb_StopRequested) != 0;
    // The slider and the catching trap end only at a completed leg that a stop awaits.
    if (kind == 5 || kind == 13 ? stop && complete : stop || complete)
    {
        EndCycle(self);
    }
}

void BetweenCycles(ObjRef trap, OBJ_GameObject* object, AI_Instance* self, std::int32_t kind)
{
    // True on the first frame after EndCycle only; the stamp made here is what the pause is
    // measured from.
    if (Get(self, mf_ModeTime) == 0.0f)
    {
        Set(self, mf_ModeTime, AI_Time_GetCurrent());
        if (kind != 1)
        {
            fn_Disarm(trap);
        }
    }
    // A stop is handled before the pause, so it does not wait for the pause to run out.
    if (Get(self, mb_StopRequested))
    {
        if (kind == 14)
        {
            if (Get(self, mi_HoleMode) == 1)
            {
                AI_Flow_StopTrack(1);
            }
            return;
        }
        // A looping action need not come to an end, so kinds 5 and 9 may retract in the middle of
        // it. The others wait for the action to end, except kind 13, which never waits.
        const bool looseLoop = Get(self, mb_ActionLoop) == 1 && (kind == 5 || kind == 9);
        if (kind == 13 || AI_Act_IsActionEnded(object) || looseLoop)
        {
            fn_SetSpeedTarget(trap, 1.0f);
            fn_SetMode(trap, kRetractDelay);
        }
        return;
    }
    if (!AI_Time_IsElapsed(Get(self, mf_ModeTime), Get(self, mf_CyclePause)))
    {
        return;
    }
    // These two kinds do not cycle within the active phase; they go through the retraction even
    // without a stop.
    if (kind == 1 || kind == 14)
    {
        fn_SetSpeedTarget(trap, 1.0f);
        fn_SetMode(trap, kRetractDelay);
        return;
    }
    if (kind == 6)
    {
        // The side is chosen again for each cycle, since the activator may have moved, and before
        // the action is played because the choice sets the flag read on the next line.
        fn_BladeWall_ChooseSide(trap);
        fn_PlayAction(trap, Get(self, mb_ActionLoop) ? kLoopAction : kOnceAction);
    }
    else if (Get(self, mb_ActionOnce))
    {
        fn_PlayAction(trap, kOnceAction);
        Set(self, mi_HurtInfo, 1);
    }
    Set(self, mf_ModeTime, 0.0f);
    Set(self, mi_Mode, kActive);
    // Makes up for the disarming at the start of the pause. The active mode itself takes effect on
    // the next run, as its test has already been passed in this one.
    fn_Arm(trap);
}
} // namespace

int bhv_Active()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef trap = RefOf(object);
    const bool trace = Get(self, mb_Trace) != 0;
    if (trace)
    {
        Diag_Hook("IO Traps: active phase, start");
    }
    const std::int32_t kind = Get(self, mi_Kind);
    // One run passes through the modes in order, so that a mode reached takes effect in the same frame.
    if (Get(self, mi_Mode) == kStarting)
    {
        Starting(trap, self, kind);
    }
    if (Get(self, mi_Mode) == kActive)
    {
        Active(trap, object, self, kind);
    }
    if (Get(self, mi_Mode) == kBetweenCycles)
    {
        BetweenCycles(trap, object, self, kind);
    }
    if (trace)
    {
        Diag_Hook("IO Traps: active phase, end");
    }
    return kGoOn;
}

void fn_Start_Floor(ObjRef trap)
{
    ResetTravel(trap);
    Procedure frame(trap, kModel);
    // fn_Check_Floor measures its half second from here.
    Set(frame.instance(), mf_KindStartTime, AI_Time_GetCurrent());
}

void fn_Start_Weapon(ObjRef trap)
{
    ResetTravel(trap);
    Procedure frame(trap, kModel);
    Set(frame.instance(), mi_HurtInfo, 1);
    fn_Arm(trap);
}

void fn_Start_Thrust(ObjRef trap)
{
    ResetTravel(trap);
    fn_Arm(trap);
}

void fn_Start_Slider(ObjRef trap)
{
    ResetTravel(trap);
    // The slider gets its collision geometry back but leaves its first effect alone; the ram and
    // the catching trap do the reverse.
    Unlock(trap, true, false);
    fn_Arm(trap);
}

void fn_Start_BladeWall(ObjRef trap)
{
    ResetTravel(trap);
    fn_BladeWall_ChooseSide(trap);
    fn_Arm(trap);
}

void fn_Start_Crusher(ObjRef trap)
{
    ResetTravel(trap);
    Procedure frame(trap, kModel);
    if (frame.instance())
    {
        AI_Col_ChangeGeometryFlags(frame.object(), 255, 0);
    }
    fn_Arm(trap);
}

void fn_Start_Ram(ObjRef trap)
{
    ResetTravel(trap);
    Unlock(trap, false, true);
    fn_Arm(trap);
}

// Unlike the slider and the ram, this start does not arm the trap.
void fn_Start_Catch(ObjRef trap)
{
    ResetTravel(trap);
    Unlock(trap, false, true);
}

void fn_Start_SpikeLine(ObjRef trap)
{
    ResetTravel(trap);
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mf_KindStartTime, AI_Time_GetCurrent());
    // From the first start on, the warm-up time is the one for holes, so later warm-ups use it in
    // place of the initial time.
    Set(self, mf_WarmUpTime, Get(self, mf_HoleWarmUp));
}

void fn_Check_Floor(ObjRef trap, std::int32_t* complete)
{
    Procedure frame(trap, kModel);
    std::int32_t triggered = 0;
    // Asked anew each frame. Half a second is the longest a cycle lasts: still triggered after 0.3
    // seconds gives 0, after 0.6 gives 1, and no longer triggered gives 1 at once.
    fn_IsTriggered(trap, &triggered);
    *complete = !triggered || AI_Time_IsElapsed(Get(frame.instance(), mf_KindStartTime), kFloorActiveTime) ? 1 : 0;
}

} // namespace scripts::IO_Traps
