// The insert trigger's tracks: its start-up and re-arm, its messages, the waiting and running states, and
// the timed states (the pre-delay, the end blend, the entry and exit moves, the timed start).
#include "scripts/camera/cam_inserttrigger.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "platform/addr32.h"
#include "scripts/camera/cam_inserttrigger_vars.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/camera_inserts.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_model.h"
#include "scripts/objects/savedrecord.h"
#include "scripts/player/talvan_entries.h"

namespace scripts::Cam_InsertTrigger
{
namespace
{
// Drives the insert as a state machine in which one track only raises trigger flags and the other
// acts on them. The acting track is switched between three functions: bhv_Init arms the trigger,
// bhv_Main handles states 0 and 1, and bhv_Timed handles states 2 to 6. A plain run goes from 0 to
// 1, by way of 2 or 4 if there is a pre-delay or an entry move, and back to 0 by way of 6 or 3 if
// the end takes time. The state and the track function must be changed together, because bhv_Main
// stops its track on a state it does not know. Times are start moments kept in the block and
// compared with the clock on each pass.
constexpr auto kIOManagerPresent = VarOf<std::int32_t>(Universe::kVars, "Univ_IOManagerPresent");

constexpr std::int32_t kWaiting = 0;
constexpr std::int32_t kInserttriggerTracksRunning = 1;
constexpr std::int32_t kPreDelay = 2;
constexpr std::int32_t kInserttriggerTracksEndBlend = 3;
constexpr std::int32_t kInserttriggerTracksEntryTransition = 4;
constexpr std::int32_t kTimedStart = 5;
constexpr std::int32_t kInserttriggerTracksExitMove = 6;
constexpr std::int32_t kStyleFade = 2;
constexpr std::int32_t kNoStartFade = 2;
constexpr std::int32_t kNoEndFade = 4;
constexpr std::int32_t kInserttriggerTracksZoneKind = 2;
constexpr std::int32_t kInserttriggerTracksCinematicKind = 1;
constexpr std::uint32_t kPlacedByLevel = 0x1000;
// An end blend this short or shorter ends at once.
constexpr float kNoEndBlend = 0.001f;
constexpr float kTimedStartWait = 2.0f;
constexpr std::int32_t kSaveMessage = 7;
constexpr std::int32_t kCameraResetMessage = 118;

// The enumerators index the cache by position, so their order must match the key list below.
enum InserttriggerTracksSlot
{
    kInserttriggerTracksCamera,
    kInserttriggerTracksInitFunction,
    kMainFunction,
    kTimedFunction,
    kInserttriggerTracksZoneModel,
    kCinematicModel,
    kIOManager,
};

KeyCache<7>& InserttriggerTracksKeys()
{
    static KeyCache<7> keys({KeySpec{type::Object, Camera::kObjectKey}, KeySpec{type::Function, kInitKey},
                             KeySpec{type::Function, kMainKey}, KeySpec{type::Function, kTimedKey},
                             KeySpec{type::Model, Cam_Zone::kModelKey}, KeySpec{type::Model, Cinematic::kModelKey},
                             KeySpec{type::Object, IO_Manager::kObjectKey}});
    keys.Refresh();
    return keys;
}

// A model that is not found and an empty or dead object both give false.
bool IsOfSlotModel(ObjRef object, InserttriggerTracksSlot model)
{
    const AI_Model* m = ADDR32_ToPtrAs<AI_Model>(InserttriggerTracksKeys()[model]);
    OBJ_GameObject* o = ObjectOf(object);
    return m && o && AI_Inst_IsModel(o, m) != 0;
}

// Whatever is not a live zone counts as a cinematic, an empty target included.
std::int32_t KindOf(AI_Instance* self)
{
    return IsOfSlotModel(Get(self, mo_Target), kInserttriggerTracksZoneModel) ? kInserttriggerTracksZoneKind
                                                                              : kInserttriggerTracksCinematicKind;
}

bool Yes(void (*query)(ObjRef, std::int32_t*), ObjRef subject)
{
    return Camera::vec::Yes(query, subject);
}

float Now()
{
    return AI_Time_GetCurrent();
}

void Fade()
{
    Camera::fn_ScreenFade(InserttriggerTracksKeys()[kInserttriggerTracksCamera], 0xFF000000u, 0.0f, 0.2f, 0.3f);
}

void Track(InserttriggerTracksSlot function)
{
    AI_Flow_SwitchCurrentTrack(InserttriggerTracksKeys().Function(function));
}

// This only takes input away; fn_EndOnCamera gives it back when the insert is over.
void LockPlayer(AI_Instance* self)
{
    if (Get(self, mb_LockPlayer) != 0)
    {
        Talvan::fn_SetInputOn(kMainActor, 0);
    }
}

// The camera enters the target: by a cut the insert runs now, by a transition once the move ends. From
// the main track a transition goes on on the timed track; from the timed track a cut goes back to the main.
void Enter(ObjRef me, AI_Instance* self, bool fromMain)
{
    const ObjRef camera = InserttriggerTracksKeys()[kInserttriggerTracksCamera];
    const ObjRef target = Get(self, mo_Target);
    fn_EnterTarget(me);
    // bhv_Timed measures the entry move from this moment, so it is set before the transition state
    // is entered.
    Set(self, mf_TriggerTime, Now());
    if (Yes(fnb_IsCut, me))
    {
        Camera::fn_StartInsertCut(camera, target, KindOf(self));
        fn_SetState(me, kInserttriggerTracksRunning);
        if (fromMain)
        {
            // The trigger is already on the main track, so the next pass goes to Run without a
            // switch.
            AI_Msg_EnableReceive(ObjectOf(me));
        }
        else
        {
            Track(kMainFunction);
        }
        return;
    }
    Camera::fn_StartInsertTrans(camera, target, Get(self, mf_EntryBlendTime), Get(self, mi_EntryParam), KindOf(self));
    fn_SetState(me, kInserttriggerTracksEntryTransition);
    if (fromMain)
    {
        Track(kTimedFunction);
    }
}

// State 5, which only instance data sets: after its wait the camera is reset and the insert starts; after
// a transition the trigger stays in state 1 on this track until its next on message restarts it.
void TimedStart(ObjRef me, AI_Instance* self)
{
    // Once the pre-delay is over, bhv_Timed calls Enter, which then does the rest of the start in
    // place of the lines below.
    if (Get(self, mf_PreDelay) > 0.0f)
    {
        fn_SetState(me, kPreDelay);
        Set(self, mf_StateStart, Now());
        Track(kTimedFunction);
        return;
    }
    const ObjRef camera = InserttriggerTracksKeys()[kInserttriggerTracksCamera];
    const ObjRef target = Get(self, mo_Target);
    fn_EnterTarget(me);
    if (Yes(fnb_IsCut, me))
    {
        Camera::fn_StartInsertCut(camera, target, KindOf(self));
        fn_SetState(me, kInserttriggerTracksRunning);
        // bhv_Init turns message receiving on and moves on to bhv_Main, where state 1 is picked up
        // by Run.
        Track(kInserttriggerTracksInitFunction);
        return;
    }
    Camera::fn_StartInsertTrans(camera, target, Get(self, mf_EntryBlendTime), Get(self, mi_EntryParam), KindOf(self));
    // This holds the planned end of the move and not its start: at 10.0 with a blend of 1.5 it is
    // 11.5.
    Set(self, mf_TriggerTime, Now() + Get(self, mf_EntryBlendTime));
    fn_SetState(me, kInserttriggerTracksRunning);
}

// The fight freeze of the two end paths that do not finish at once.
void FreezeInFight(ObjRef me, AI_Instance* self)
{
    // Both callers have left the target by now, and the world stays frozen until fn_Finish wakes
    // it at the end of the timed states.
    if (Yes(Camera::fnb_IsFramingFight, InserttriggerTracksKeys()[kInserttriggerTracksCamera]))
    {
        Set(self, mb_FreezeWorld, 1);
        fn_FreezeWorld(me);
    }
}

// State 0: the on message (after its delay, once the camera is ready) starts the insert.
void InserttriggerTracksWait(ObjRef me, AI_Instance* self)
{
    bool go = false;
    // Phase 1 means that the on message has been taken and only the delay is left, so the flags
    // are not looked at again.
    if (Get(self, mi_StartDelayPhase) == 1)
    {
        std::int32_t elapsed = 0;
        fnb_DelayElapsed(me, &elapsed, Get(self, mf_StartDelay));
        go = elapsed != 0;
        // Ending the phase lets bhv_ProcessMessages accept on messages again.
        if (go && Get(self, mb_TimerRunning) != 0)
        {
            Set(self, mb_TimerRunning, 0);
            Set(self, mi_StartDelayPhase, 0);
        }
    }
    else
    {
        std::int32_t taken = 0;
        fnb_TakeTrigger(me, &taken, 1);
        go = taken != 0;
        if (go && !Yes(Camera::fnb_IsReadyForInsert, InserttriggerTracksKeys()[kInserttriggerTracksCamera]))
        {
            go = false; // the flags stay: the start is tried again next frame
        }
        else
        {
            // The delay is counted from now by the branch above on later passes; a delay of
            // exactly 0 goes straight on in this same pass.
            if (go && Get(self, mf_StartDelay) != 0.0f)
            {
                Set(self, mf_TriggerTime, Now());
                Set(self, mb_TimerRunning, 1);
                Set(self, mi_StartDelayPhase, 1);
                go = false;
            }
            // The flags are cleared even when nothing was taken, so an on and an off message that
            // cancelled each other do not linger.
            fn_ClearTriggers(me);
        }
    }
    // Cleared on each waiting pass, so a request to end at once made before the start does not cut
    // the new insert short.
    Set(self, mb_EndAtOnce, 0);
    if (!go)
    {
        return;
    }
    const ObjRef camera = InserttriggerTracksKeys()[kInserttriggerTracksCamera];
    fn_BeginInsert(me);
    if (Get(self, mb_FreezeInFight) != 0 && Yes(Camera::fnb_IsFramingFight, camera))
    {
        // The fight only switches the freeze on; a trigger that already has mb_FreezeWorld set
        // freezes the world with or without one.
        Set(self, mb_FreezeWorld, 1);
    }
    if (Get(self, mb_FreezeWorld) != 0)
    {
        fn_FreezeWorld(me);
    }
    LockPlayer(self);
    // From free look the pre-delay is dropped and the camera enters the target in this same pass.
    if (Yes(Camera::fnb_IsSubModeFreeLook, camera))
    {
        Set(self, mf_PreDelay, 0.0f);
    }
    Camera::fn_EnterInsertMode(camera);
    // bhv_Init gives cinematic targets the fade style too, so it is the test of the kind that
    // keeps them from fading here.
    if (Get(self, mi_StartStyle) == kStyleFade && KindOf(self) == kInserttriggerTracksZoneKind)
    {
        Fade();
    }
    // The count, the freeze and the player lock are already in force during the pre-delay; only
    // the entry into the target waits.
    if (Get(self, mf_PreDelay) > 0.0f)
    {
        fn_SetState(me, kPreDelay);
        Set(self, mf_StateStart, Now());
        Track(kTimedFunction);
        return;
    }
    Enter(me, self, true);
}

// State 1: the off message (after its delay) ends the insert by a cut, an end blend or an exit move.
void Run(ObjRef me, AI_Instance* self)
{
    const ObjRef camera = InserttriggerTracksKeys()[kInserttriggerTracksCamera];
    const ObjRef target = Get(self, mo_Target);
    // Each way into state 1 leaves another state as the previous one, so this holds on the first
    // pass only. Setting state 1 a second time makes the previous state 1 as well: after an entry
    // move the pair goes from 4 and 1 to 1 and 1, and the cinematic is not started again.
    if (Get(self, mi_PrevState) != kInserttriggerTracksRunning)
    {
        fn_StartCinematic(me);
        fn_SetState(me, kInserttriggerTracksRunning);
    }
    bool end = false;
    if (Get(self, mi_EndDelayPhase) == 1)
    {
        std::int32_t elapsed = 0;
        fnb_DelayElapsed(me, &elapsed, Get(self, mf_EndDelay));
        if (elapsed == 0)
        {
            return;
        }
        end = true;
        // Phase and timer are reset before the end is carried out, so the next insert begins with
        // no end delay pending.
        if (Get(self, mb_TimerRunning) != 0)
        {
            Set(self, mb_TimerRunning, 0);
            Set(self, mi_EndDelayPhase, 0);
        }
    }
    else
    {
        std::int32_t taken = 0;
        fnb_TakeTrigger(me, &taken, 0);
        end = taken != 0;
        // With an end delay of 2 seconds the off message only starts the timer here, and the
        // insert plays on until the phase above sees the delay elapsed.
        if (end && Get(self, mf_EndDelay) != 0.0f)
        {
            Set(self, mf_TriggerTime, Now());
            Set(self, mb_TimerRunning, 1);
            Set(self, mi_EndDelayPhase, 1);
            end = false;
        }
        // Cleared on each pass, so an on message that arrives while the insert runs is not kept
        // for later.
        fn_ClearTriggers(me);
    }
    if (!end)
    {
        return;
    }
    const bool atOnce = Get(self, mb_EndAtOnce) != 0;
    // A request to end at once overrides both an exit move and an end blend, but it still needs
    // the off message to get this far.
    if (Yes(fnb_EndIsCut, me) || atOnce)
    {
        if (Get(self, mi_EndStyle) == kStyleFade)
        {
            if (KindOf(self) == kInserttriggerTracksZoneKind)
            {
                Fade();
            }
            // With the blend time at 0 the test below holds, so a fade ends the insert in this
            // pass and never goes through state 3.
            Set(self, mf_EndBlendTime, 0.0f);
        }
        if (Get(self, mf_EndBlendTime) <= kNoEndBlend || atOnce)
        {
            // The camera is told before fn_Finish, which clears up the trigger's side and switches
            // the track to bhv_Init.
            Camera::fn_EndInsert(camera, target, KindOf(self));
            fn_Finish(me);
            return;
        }
        // The target is left now, at the start of the blend, and fn_Finish leaves it once more at
        // the end, so leaving must bear being repeated.
        fn_LeaveTarget(me);
        FreezeInFight(me, self);
        fn_SetState(me, kInserttriggerTracksEndBlend);
        // bhv_Timed calls fn_Finish once mf_EndBlendTime has passed since this moment: a blend of
        // 0.5 begun at 20.0 ends on the first pass after 20.5.
        Set(self, mf_StateStart, Now());
        Camera::fn_EndInsert(camera, target, KindOf(self));
        Track(kTimedFunction);
        return;
    }
    LockPlayer(self);
    fn_LeaveTarget(me);
    Camera::fn_StartInsertExit(camera, target, Get(self, mf_OutTime), Get(self, mi_ExitParam), KindOf(self));
    // The exit move is timed from here against mf_OutTime, the same length the camera was just
    // given.
    Set(self, mf_TriggerTime, Now());
    FreezeInFight(me, self);
    fn_SetState(me, kInserttriggerTracksExitMove);
    Track(kTimedFunction);
}

// The comparison is strict: with a start of 10.0 and 0.5 seconds it is still false at 10.5, and a
// length of 0 holds as soon as the clock has moved on.
bool Since(float start, float seconds)
{
    return Now() - start > seconds;
}
} // namespace

int bhv_Init()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    if (AI_Obj_TestExtendedFlags(frame.object(), kPlacedByLevel) == 0)
    {
        Diag_Hook("Cam_InsertTrigger::bhv_Init : the trigger was not placed by the level");
        Diag_Hook("Cam_InsertTrigger::bhv_Init : check its object's flags");
    }
    // A count of 0 or an empty target leaves the trigger unarmed; a negative count arms it.
    const bool armed = Get(self, mi_UsesLeft) != 0 && Get(self, mo_Target) != kNoObject;
    // A cinematic target overrides the level's own values: no end blend, no pre-delay, and the
    // fade style at both ends.
    if (IsOfSlotModel(Get(self, mo_Target), kCinematicModel))
    {
        Set(self, mf_EndBlendTime, 0.0f);
        Set(self, mi_EndStyle, kStyleFade);
        Set(self, mf_PreDelay, 0.0f);
        Set(self, mi_StartStyle, kStyleFade);
    }
    // The two flags are applied after the cinematic's values so that they win: a cinematic with
    // flag 4 gets end style 2 above and 0 here.
    if ((Get(self, mi_Flags) & kNoEndFade) != 0 && Get(self, mi_EndStyle) == kStyleFade)
    {
        Set(self, mi_EndStyle, 0);
    }
    if ((Get(self, mi_Flags) & kNoStartFade) != 0 && Get(self, mi_StartStyle) == kStyleFade)
    {
        Set(self, mi_StartStyle, 0);
    }
    // An unarmed trigger stops this track before bhv_Main is reached, so its on message can no
    // longer start anything.
    if (!armed)
    {
        return StopTrack();
    }
    AI_Msg_EnableReceive(frame.object());
    Set(self, mf_TriggerTime, Now());
    Track(kMainFunction);
    return kGoOn;
}

int bhv_ProcessMessages()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    ForEachMessage(frame.object(),
                   [&](const AI_Message& message)
                   {
                       // A save request is handled apart and is not compared with the on and off
                       // messages.
                       if (message.id == kSaveMessage && message.i1 == 1)
                       {
                           fn_SaveRecord(me);
                           return;
                       }
                       std::int32_t match = 0;
                       // The comma runs the match first and then tests its result. The on message
                       // is tried first, so if both ids are the same the message counts as on,
                       // except during a start delay, when the first test is skipped and it can
                       // count as off.
                       if (Get(self, mi_StartDelayPhase) == 0 &&
                           (fnb_MatchMessage(me, &match, message, Get(self, mi_OnMessage)), match != 0))
                       {
                           fn_TriggerOn(me);
                       }
                       else if (Get(self, mi_EndDelayPhase) == 0 &&
                                (fnb_MatchMessage(me, &match, message, Get(self, mi_OffMessage)), match != 0))
                       {
                           fn_TriggerOff(me);
                       }
                   });
    return kGoOn;
}

int bhv_Main()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    if (AI_Msg_FindIndex(frame.object(), kSaveMessage, 1) >= 0)
    {
        fn_SaveRecord(me);
    }
    switch (Get(self, mi_State))
    {
    case kWaiting:
        InserttriggerTracksWait(me, self);
        return kGoOn;
    case kInserttriggerTracksRunning:
        Run(me, self);
        return kGoOn;
    // States 2 to 6 belong to bhv_Timed, so this track function has nothing to do in them.
    default:
        return StopTrack();
    }
}

int bhv_Timed()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    switch (Get(self, mi_State))
    {
    case kPreDelay:
        if (Since(Get(self, mf_StateStart), Get(self, mf_PreDelay)))
        {
            // The false tells Enter that this is the timed track: a cut then switches to bhv_Main,
            // and a transition stays here in state 4.
            Enter(me, self, false);
        }
        break;
    case kInserttriggerTracksEndBlend:
        if (Since(Get(self, mf_StateStart), Get(self, mf_EndBlendTime)))
        {
            fn_Finish(me);
        }
        else
        {
            // The lock is renewed on each pass, so input switched on by something else during the
            // blend does not last.
            LockPlayer(self);
        }
        break;
    case kInserttriggerTracksEntryTransition:
        if (Since(Get(self, mf_TriggerTime), Get(self, mf_EntryBlendTime)))
        {
            // From here on the insert runs, and Run starts the cinematic on its first pass because
            // the previous state is 4.
            Set(self, mf_TriggerTime, Now());
            fn_SetState(me, kInserttriggerTracksRunning);
            Track(kMainFunction);
        }
        break;
    case kTimedStart:
        if (Since(Get(self, mf_StateStart), kTimedStartWait))
        {
            AI_Message message;
            AI_Msg_Reset(&message);
            message.id = kCameraResetMessage;
            AI_Msg_Send(InserttriggerTracksKeys().Object(kInserttriggerTracksCamera), &message);
            TimedStart(me, self);
        }
        break;
    case kInserttriggerTracksExitMove:
        if (Since(Get(self, mf_TriggerTime), Get(self, mf_OutTime)))
        {
            // An exit move can be followed by an end blend. The track is already the right one, so
            // only the state and its start time change.
            if (Get(self, mf_EndBlendTime) > 0.0f)
            {
                fn_SetState(me, kInserttriggerTracksEndBlend);
                Set(self, mf_StateStart, Now());
            }
            else
            {
                fn_Finish(me);
            }
        }
        else
        {
            LockPlayer(self);
        }
        break;
    // State 1 ends up here after a timed start by a transition: nothing is done, and the track
    // goes on.
    default:
        break;
    }
    return kGoOn;
}

int bhv_OnRemoved()
{
    Procedure frame(AI_CurObject, &kModel);
    const ObjRef me = frame.self();
    // Saved before a playing insert is ended below, so the record keeps the uses as they were: an
    // insert cut off by removal costs none.
    fn_SaveRecord(me);
    if (Get(camera::GameState(), kIOManagerPresent) != 0)
    {
        IO_Manager::fn_UnregisterIO(InserttriggerTracksKeys()[kIOManager], me);
    }
    // A trigger that goes while its insert plays ends the insert first: the camera would keep following
    // and naming an object that is no more, and the world would stay frozen.
    // The world's end removes the camera first: only a live one is asked.
    bool playing = false;
    if (ObjectOf(InserttriggerTracksKeys()[kInserttriggerTracksCamera]))
    {
        Procedure cameraFrame(InserttriggerTracksKeys()[kInserttriggerTracksCamera], Camera::kModel);
        // The camera's own record of its insert trigger decides, so a trigger that is merely
        // waiting leaves the camera and the world alone.
        playing = frame.instance() && Get(cameraFrame.instance(), Camera::mo_InsertTrigger) == me;
    }
    if (playing)
    {
        // These are the steps of fn_Finish in the same order, without the new state, the use and
        // the switch to bhv_Init, which mean nothing for an object that is going.
        fn_LeaveTarget(me);
        AI_Wor_ActivateObjects(0, 0xFFFFFFFFu);
        fn_EndOnCamera(me);
    }
    return kGoOn;
}

int bhv_Restore()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    // A value of -1 keeps the trigger out of the manager's register.
    const std::int32_t io = Get(self, mi_IOValue);
    if (Get(camera::GameState(), kIOManagerPresent) != 0 && io != -1)
    {
        IO_Manager::fn_RegisterIO(InserttriggerTracksKeys()[kIOManager], frame.self(), io);
    }
    // The key is checked before the load because the record is looked up under it.
    objects::CheckOwnerKey(Get(self, mi_OwnerKey),
                           "Cam_InsertTrigger::bhv_Restore : the owner key is not the object's");
    fn_LoadRecord(frame.self());
    return kGoOn;
}

} // namespace scripts::Cam_InsertTrigger
