// The cinematic's start-up, its restore after a load, its messages, its saved record and what happens when
// its object goes.
#include "scripts/camera/cinematic.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicamera.h"
#include "engine/ai/natives/aieventtrack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/hierarchy.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/cinematic_parts.h"
#include "scripts/camera/cinematic_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::Cinematic
{
namespace
{
using namespace parts;

constexpr auto kIOManagerPresent = VarOf<std::int32_t>(Universe::kVars, "Univ_IOManagerPresent");
constexpr auto kCamManagerPresent = VarOf<std::int32_t>(Universe::kVars, "Univ_CamManagerPresent");
constexpr auto kLoadedWorld = VarOf<std::int32_t>(Universe::kVars, "Univ_LoadedWorld");

// This and the next three are bits of mi_RecordValue, the value saved under the owner key. This
// one alternates: a counted end sets it only if the record before lacked it.
constexpr std::int32_t kToggled = 1;
constexpr std::int32_t kPlayed = 2;
constexpr std::int32_t kPlayAsked = 4;
// Once set, this bit is carried from record to record by fn_SaveRecord; fn_Rearm drops it by
// writing a record without it.
constexpr std::int32_t kRestoreEnd = 0x200;
// Combined with an action number to force it: 0x80000002 forces action 2, and the bit alone forces
// action 0.
constexpr std::int32_t kTracksForced = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t kEndAction = 2;
constexpr std::int32_t kEventRemoval = 6;
constexpr std::int32_t kTracksSwitchMessage = 2;
constexpr std::int32_t kIOAskParameter = 278;

constexpr const char* kNoOwnerOnSave =
    "Scripted Path: The Owner's Key is not set. The cinematic will act as if it was the first time";
constexpr const char* kNoOwnerOnLoad = "Scripted Path: The owner key is not set for this object";

bool IsOneOf(std::int32_t value, std::initializer_list<std::int32_t> values)
{
    for (const std::int32_t v : values)
    {
        if (v == value)
        {
            return true;
        }
    }
    return false;
}

// The end action (forced or not) and the end placement of each actor of a played cinematic.
void RestoreSlot(AI_Instance* self, std::uint32_t i, OBJ_GameObject* actor)
{
    const std::int32_t record = Get(self, mi_RecordValue);
    const bool endAction = GetAt(self, mab_EndAction, i) != 0;
    OBJ_GameObject* endPlace = ObjectOf(GetAt(self, mao_EndPlace, i));
    // Modes from 2 up look at the 0x200 bit, because there having played once does not mean that
    // the end state must be restored. Modes 0 and 1 look at the played bit below.
    if (Get(self, mi_PlayMode) >= 2)
    {
        if ((record & kRestoreEnd) != 0 && endAction)
        {
            AI_Act_SetAction(actor, kTracksForced | kEndAction);
            TakePlacement(actor, endPlace);
        }
        else if ((record & kRestoreEnd) == 0 && GetAt(self, mab_ForceIdleOnRestore, i) != 0)
        {
            // Without the 0x200 bit the actor gets forced action 0 and keeps its place, if its
            // slot asks for that.
            AI_Act_SetAction(actor, kTracksForced);
        }
        return;
    }
    if ((record & kPlayed) != 0 && endAction)
    {
        // Here the end action is passed without the forcing bit, unlike in the modes above.
        AI_Act_SetAction(actor, kEndAction);
        TakePlacement(actor, endPlace);
    }
}
} // namespace

// Brings the cinematic to its idle state: flags cleared, play mode folded, extra objects set up,
// tracks reset, then the axis and field of view read from the object. Message handling is started
// last, once these values are in place.
int bhv_Init()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    if (!self)
    {
        return kGoOn;
    }
    AI_Msg_EnableReceive(frame.object());
    AI_Obj_ChangeExtendedFlags(frame.object(), 0, static_cast<std::int32_t>(kPlayingFlag));
    Set(self, mb_CameraAttached, 0);
    Set(self, mb_Ended, 0);
    fn_SetSkippable(me, 0);
    const std::int32_t mode = Get(self, mi_PlayMode);
    // Each range is folded onto its middle value: 2, 3 and 4 become 3, and 5, 6 and 7 become 6.
    // Modes 0 and 1 stay as they are.
    if (mode >= 2 && mode <= 4)
    {
        Set(self, mi_PlayMode, 3);
    }
    else if (mode >= 5 && mode <= 7)
    {
        Set(self, mi_PlayMode, 6);
    }
    for (std::uint32_t i = 0; i < kExtraCount; ++i)
    {
        ApplyExtraSetting(ObjectOf(GetAt(self, mao_ExtraObjects, i)), GetAt(self, mai_ExtraInitUpdate, i), true);
    }
    // The mode is read again because the folding above may have changed it.
    if (IsOneOf(Get(self, mi_PlayMode), {1, 4, 7}))
    {
        fn_SetSkippable(me, 1);
    }
    const std::int32_t owner = Get(self, mi_OwnerKey);
    // A missing key is only reported; the start-up goes on, but fn_SaveRecord and fn_LoadRecord
    // will then do nothing except report it too.
    if (owner == -1)
    {
        Diag_Hook("Cinematic::bhv_Init : the owner key is not set");
    }
    else
    {
        objects::CheckOwnerKey(owner, "Cinematic::bhv_Init : the owner key is not the object's");
    }
    // The reset and the matrix update come before the world axis is read, so that the axis belongs
    // to the reset object.
    AI_Eve_ResetAllTracks(frame.object());
    OBJ_UpdateMatrices(frame.object());
    MATH_Vector axisX{};
    AI_Obj_GetWorldAxisX(frame.object(), &axisX);
    Set(self, mv_AxisX, axisX);
    const float fieldOfView = AI_Cam_GetTrackViewportValue(frame.object());
    // A track value of zero or less leaves the variable's own field of view in force.
    if (fieldOfView > 0.0f)
    {
        Set(self, mf_FieldOfView, fieldOfView);
    }
    AI_Flow_SwitchTrack(0, FunctionOf(kMessagesFunction));
    return kGoOn;
}

// The record is loaded before the actors are visited, since RestoreSlot chooses by mi_RecordValue.
// The automatic start comes last because it may override the play request that the record brought
// back.
int bhv_Restore()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    if (!self)
    {
        return kGoOn;
    }
    const std::int32_t io = Get(self, mi_IOValue);
    if (Get(camera::GameState(), kIOManagerPresent) != 0 && io != -1)
    {
        IO_Manager::fn_RegisterIO(Resolved(kIOManager), me, io);
    }
    fn_LoadRecord(me);
    for (std::uint32_t i = 0; i < kActorCount; ++i)
    {
        if (OBJ_GameObject* actor = ObjectOf(GetAt(self, mao_Actors, i)))
        {
            RestoreSlot(self, i, actor);
        }
    }
    if (Get(self, mb_AutoStart) != 0)
    {
        const std::int32_t autoMode = Get(self, mi_AutoStartMode);
        // A nonzero mode settles the play request whatever the record says: 2 raises it, other
        // values clear it. Mode 0 starts the cinematic only if the record lacks the played bit,
        // and this is the one case that also asks the camera manager.
        if (autoMode != 0)
        {
            Set(self, mb_Play, autoMode == 2 ? 1 : 0);
        }
        else if ((Get(self, mi_RecordValue) & kPlayed) == 0)
        {
            Set(self, mb_Play, 1);
            CAM_Manager::fn_RequestCinematic(Resolved(kManager), me);
        }
    }
    AI_Flow_SetEventListener(frame.object(), frame.object(), kEventRemoval, FunctionOf(kOnRemovedFunction));
    return kGoOn;
}

int bhv_ProcessMessages()
{
    Procedure frame(AI_CurObject, &kModel);
    const ObjRef me = frame.self();
    ForEachMessage(frame.object(),
                   [&](const AI_Message& message)
                   {
                       // Message 2 carries its order in i1: 206 starts like ids 104 and 110, and
                       // 207 stops like id 111.
                       const bool isSwitch = message.id == kTracksSwitchMessage;
                       if (message.id == 104 || message.id == 110 || (isSwitch && message.i1 == 206))
                       {
                           fn_Start(me, kNoObject);
                       }
                       else if (message.id == 111 || (isSwitch && message.i1 == 207))
                       {
                           fn_Stop(me);
                       }
                       else if (message.id == 7 && message.i1 == 1)
                       {
                           // Flag 1 lets a cinematic whose camera is still attached be recorded as
                           // played, if mb_CountEndAsPlayed is set.
                           fn_SaveRecord(me, 1);
                       }
                   });
    return kGoOn;
}

int bhv_OnRemoved()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    if (!self)
    {
        return kGoOn;
    }
    if (Get(camera::GameState(), kIOManagerPresent) != 0)
    {
        IO_Manager::fn_UnregisterIO(Live(kIOManager), me);
    }
    // Saved before the abort, which resets the tracks and clears mb_CameraAttached, so the record
    // shows the state at the moment of removal.
    fn_SaveRecord(me, 0);
    // Only a cinematic that still holds the camera is aborted. The abort lowers the running count,
    // which for one that is not running would take away another's share.
    if (Get(self, mb_CameraAttached) != 0)
    {
        fn_AbortOnRemoval(me);
    }
    return kGoOn;
}

int bhv_SaveState()
{
    fn_SaveRecord(RefOf(AI_CurObject), 0);
    return kGoOn;
}

// Ends a cinematic in the middle of its play because its object goes. The effects on the rest of
// the game (subtitles, music, time scale, camera, running count) are undone first; the end is
// broadcast after the state flags are set.
void fn_AbortOnRemoval(ObjRef cinematic)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    StopSubtitles();
    fn_StopMusic(frame.self());
    AI_Time_SetTimeScale(1.0f);
    AI_Time_ResetScaleBlend();
    // The camera hangs from the going object and the begin counted this cinematic: both are given back
    // here, so that nothing keeps following or counting an object that is no more.
    OBJ_GameObject* camera = ObjectOf(Live(kCamera));
    // A camera that has meanwhile been hung from another object is left there.
    if (camera && AI_Obj_GetFatherOrNull(camera) == frame.object())
    {
        AI_Obj_DetachFromFather(camera);
    }
    Set(self, mb_CameraAttached, 0);
    fn_LowerRunningCount(Live(kGlobal));
    AI_Instance* state = camera::GameState();
    if (Get(state, kCamManagerPresent) != 0)
    {
        // The mark is set before the manager is told, so it is already readable during
        // fn_EndCinematicMode. In the main menu world the mark is set but the manager is not
        // called.
        Set(self, mb_Aborted, 1);
        if (Get(state, kLoadedWorld) != kMainMenuWorld)
        {
            CAM_Manager::fn_EndCinematicMode(Live(kManager));
        }
    }
    AI_Eve_ResetAllTracks(frame.object());
    BroadcastEnd(frame.self(), self, true);
    AI_Flow_StopTrack(2);
    AI_Obj_ChangeExtendedFlags(frame.object(), 0, static_cast<std::int32_t>(kPlayingFlag));
}

// Builds the record from the present flags and the previous record, then keeps it in
// mi_RecordValue and under the owner key. With mb_Ended set, flag 0, no play request and
// mb_CountEndAsPlayed clear, a record of 0 becomes 3 (played and toggled); saving again gives 2,
// since the toggle bit was already there. Without an end to count, both bits are dropped.
void fn_SaveRecord(ObjRef cinematic, std::int32_t flag)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t owner = Get(self, mi_OwnerKey);
    if (owner == -1)
    {
        Diag_Hook(kNoOwnerOnSave);
        return;
    }
    const std::int32_t before = Get(self, mi_RecordValue);
    const bool ended = Get(self, mb_Ended) != 0;
    const bool countEnd = Get(self, mb_CountEndAsPlayed) != 0;
    std::int32_t value = 0;
    // An unfinished cinematic counts as played only when all three hold: its end is to be counted,
    // its camera is attached and the caller passed a nonzero flag.
    if (ended || (countEnd && Get(self, mb_CameraAttached) != 0 && flag != 0))
    {
        value = kPlayed;
        if ((before & kToggled) == 0)
        {
            value |= kToggled;
        }
        // A nonzero flag earns the restore bit at once; with flag 0 the cinematic must have ended,
        // count its end as played and no longer be playing.
        if (flag != 0 || (ended && countEnd && !Playing(frame.object())))
        {
            value |= kRestoreEnd;
        }
    }
    if (Get(self, mb_Play) != 0)
    {
        value |= kPlayAsked;
    }
    // The flags are bits: a restore flag both earned now and kept from before stays one bit.
    value |= before & kRestoreEnd;
    Set(self, mi_RecordValue, value);
    objects::SaveValue(owner, kNoOwnerOnSave, value);
}

// Turns a saved record back into the ended, skippable and play flags, and applies the end state
// where one is due. Without an owner key or a readable record, these flags keep their values.
void fn_LoadRecord(ObjRef cinematic)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    if (!self)
    {
        return;
    }
    const std::int32_t owner = Get(self, mi_OwnerKey);
    if (owner == -1)
    {
        Diag_Hook(kNoOwnerOnLoad);
        return;
    }
    std::int32_t record = 0;
    if (!objects::HasRecord(owner) || !objects::LoadValue(owner, kNoOwnerOnLoad, &record))
    {
        const std::int32_t io = Get(self, mi_IOValue);
        // With no record to go by, the IO manager is sent this cinematic's IO value instead; -1
        // means that it has none.
        if (io != -1)
        {
            AI_Message message;
            AI_Msg_Reset(&message);
            message.id = kTracksSwitchMessage;
            message.sender = me;
            message.i1 = kIOAskParameter;
            message.i2 = io;
            AI_Msg_Send(ObjectOf(Resolved(kIOManager)), &message);
        }
        return;
    }
    // The record stays 0 while the flags and the end state are applied, and gets the loaded value
    // only at the end.
    Set(self, mi_RecordValue, 0);
    const bool played = (record & kPlayed) != 0;
    const std::int32_t mode = Get(self, mi_PlayMode);
    bool ended = false;
    std::int32_t skippable = 0;
    if (mode == 0 || mode == 1)
    {
        // In these two modes the mode number is itself the skippable flag.
        skippable = mode;
        ended = played;
    }
    else
    {
        ended = (record & kRestoreEnd) != 0;
        // Modes 3 and 6 become skippable once played. In mode 3, a record of 3 gives skippable 1
        // but ended 0, as the 0x200 bit is missing.
        skippable = IsOneOf(mode, {4, 7}) || (IsOneOf(mode, {3, 6}) && played) ? 1 : 0;
    }
    Set(self, mb_Ended, ended ? 1 : 0);
    fn_SetSkippable(me, skippable);
    Set(self, mb_Play, (record & kPlayAsked) != 0 ? 1 : 0);
    if (ended)
    {
        fn_ApplyEndState(me);
    }
    Set(self, mi_RecordValue, record);
}

} // namespace scripts::Cinematic
