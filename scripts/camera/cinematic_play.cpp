// The cinematic's start and stop, its begin with the camera attached, the play of each frame with the
// music synchronisation and the player's skip, and its end.
#include "scripts/camera/cinematic.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aieventtrack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiview.h"
#include "engine/gfx/effectscript.h"
#include "scripts/camera/cam_inserttrigger.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/camera_driven.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_sound.h"
#include "scripts/camera/cinematic_parts.h"
#include "scripts/camera/cinematic_vars.h"
#include "scripts/camera/global.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_manager.h"

#include <algorithm>

namespace scripts::Cinematic
{
namespace
{
using namespace parts;

constexpr std::int32_t kStyleFade = 2;
constexpr float kSkipDelay = 0.5f;
constexpr float kSkipFactor = 6.0f;
constexpr float kRewindHold = 1.0f;
constexpr std::int32_t kMusicCueRequest = 27;
constexpr float kMicroseconds = 1000000.0f;
constexpr float kSyncScale = 0.9f;
constexpr std::int32_t kPlaySkipPostPass = 4;
constexpr float kSkipPostStrength = 0.85f;
constexpr std::int32_t kIOEndParameter = 352;
constexpr std::int32_t kSwitchMessage = 2;
constexpr std::int32_t kFastForwardSound = 2;

void TimeScale(float scale)
{
    AI_Time_SetTimeScale(scale);
}

// The music reports how far its next cue lies (negative without one): the cinematic slows to 0.9 while
// its event track runs ahead of the cue and plays at 1 otherwise.
void SyncWithMusic(OBJ_GameObject* object, AI_Instance* self)
{
    const float cue = static_cast<float>(AI_Snd_MusicRequest(object, kMusicCueRequest, 0)) / kMicroseconds;
    const float now = AI_Eve_GetTime(object);
    if (cue < 0.0f)
    {
        Set(self, mf_SyncTrackTime, now);
        if (Get(self, mf_SyncActive) == 1.0f)
        {
            TimeScale(1.0f);
        }
        return;
    }
    const float since = Get(self, mf_SyncTrackTime);
    Set(self, mf_SyncActive, 1.0f);
    if (since >= 0.0f && (cue == 0.0f || cue + since <= now))
    {
        TimeScale(-kSyncScale);
        return;
    }
    TimeScale(1.0f);
    Set(self, mf_SyncTrackTime, -1.0f);
}

void Notify(AI_Instance* self)
{
    for (std::uint32_t i = 0; i < kNotifyCount; ++i)
    {
        OBJ_GameObject* notified = ObjectOf(GetAt(self, mao_NotifyObjects, i));
        if (!notified)
        {
            continue;
        }
        AI_Message message;
        AI_Msg_Reset(&message);
        message.id = GetAt(self, mai_NotifyIds, i);
        const float delay = GetAt(self, maf_NotifyDelay, i);
        if (delay == 0.0f)
        {
            AI_Msg_Send(notified, &message);
        }
        else
        {
            AI_Msg_PostDelayed(notified, &message, delay);
        }
    }
}
} // namespace

void fn_Start(ObjRef cinematic, ObjRef requester)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mb_Stopping) != 0)
    {
        return;
    }
    if (requester != kNoObject)
    {
        Set(self, mo_Requester, requester);
    }
    Set(self, mb_Play, 1);
    CAM_Manager::fn_RequestCinematic(Resolved(kManager), frame.self());
    Set(self, mf_SyncTrackTime, 0.0f);
    Set(self, mf_SyncActive, 0.0f);
    AI_Obj_ChangeExtendedFlags(frame.object(), static_cast<std::int32_t>(kPlayingFlag), 0);
    AI_Flow_SwitchTrack(2, FunctionOf(kPlayFunction));
    std::int32_t begun = 0;
    fnb_BeginIfReady(frame.self(), &begun);
}

void fn_Stop(ObjRef cinematic)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_End(frame.self());
    Set(self, mb_Stopping, 1);
    CAM_Manager::fn_EndCinematicMode(Resolved(kManager));
}

void fnb_BeginIfReady(ObjRef cinematic, std::int32_t* out)
{
    *out = 0;
    std::int32_t attached = 1;
    std::int32_t ready = 0;
    fnb_IsCameraAttached(cinematic, &attached);
    fnb_IsReadyToStart(cinematic, &ready);
    if (attached == 0 && ready != 0)
    {
        fn_Begin(cinematic);
        fn_AttachCamera(cinematic);
        *out = 1;
    }
}

void fn_Begin(ObjRef cinematic)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (RequesterStyle(self, true) == kStyleFade)
    {
        Fade();
    }
    Camera::fn_MainActor_Show(Resolved(kCamera), 1);
    fn_RaiseRunningCount(Resolved(kGlobal));
    BroadcastBegin(frame.self(), self);
    Set(self, mf_SkipDelay, kSkipDelay);
    Set(self, mf_FastForward, -1.0f);
    VCR_Manager::fn_RaiseRewindHold(Resolved(kRewind), kRewindHold);
}

void fn_AttachCamera(ObjRef cinematic)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* camera = ObjectOf(Resolved(kCamera));
    if (!self)
    {
        return;
    }
    TimeScale(1.0f);
    AI_Obj_SetTimeFactor(frame.object(), 1.0f);
    AI_Obj_SetTimeFactor(camera, 1.0f);
    MATH_Vector at{};
    MATH_Vector sight{};
    MATH_Vector up{};
    AI_Obj_GetPosition(frame.object(), &at);
    AI_Obj_GetSight(frame.object(), &sight);
    AI_Obj_GetWorldAxisZ(frame.object(), &up);
    MATH_Vector placed{};
    Camera::fn_TeleportTo(Resolved(kCamera), &placed, at);
    Camera::fn_SetSightAndUp(Resolved(kCamera), &sight, &up);
    // A cinematic whose data and tracks give no field of view keeps the view's: 0 would be no projection.
    const float fieldOfView = Get(self, mf_FieldOfView);
    if (fieldOfView > 0.0f)
    {
        AI_View_SetFieldOfView(0, fieldOfView);
    }
    MATH_Vector axisX{};
    AI_Obj_GetWorldAxisX(frame.object(), &axisX);
    Set(self, mv_AxisX, axisX);
    if (camera)
    {
        AI_Obj_AttachToFather(camera, frame.object());
    }
    Set(self, mb_CameraAttached, 1);
    GFX_ClearTransientEffects();
    AI_Eve_PlayAllTracks(frame.object());
    fn_SetupCinematic(frame.self());
}

int bhv_Play()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    std::int32_t begun = 0;
    fnb_BeginIfReady(me, &begun);
    if (!self || begun != 0)
    {
        return kGoOn;
    }
    SyncWithMusic(frame.object(), self);
    if (AI_Eve_AreAllTracksStopped(frame.object()) != 0)
    {
        Set(self, mb_CameraAttached, 0);
        Set(self, mb_Ended, 1);
    }
    else
    {
        float delay = Get(self, mf_SkipDelay);
        if (delay > 0.0f)
        {
            delay -= AI_Time_GetFrameTime();
            Set(self, mf_SkipDelay, delay < 0.0f ? -1.0f : delay);
        }
        if (Get(self, mf_SkipDelay) <= 0.0f && Get(self, mb_Skippable) != 0 && AI_Inp_IsButtonJustPressed(0, 0) != 0)
        {
            fn_SetFastForward(me, kSkipFactor);
        }
    }
    if (Get(self, mb_Ended) != 0)
    {
        fn_End(me);
    }
    const float factor = Get(self, mf_FastForward);
    if (factor > 0.0f)
    {
        const float left =
            std::clamp((AI_Eve_GetLength(frame.object()) - AI_Eve_GetTime(frame.object())) * 0.5f, 0.0f, 1.0f);
        TimeScale(std::clamp(left * factor, 1.0f, 99.0f));
    }
    return kGoOn;
}

void fn_SetFastForward(ObjRef cinematic, float factor)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, mf_FastForward) < 0.0f)
    {
        StopSubtitles();
        fn_StopMusic(frame.self());
        GFX_SetPostEffect(kPlaySkipPostPass, 1, 0, kSkipPostStrength);
    }
    if (factor != Get(self, mf_FastForward))
    {
        Camera::fn_Sound_Play(Resolved(kCamera), kFastForwardSound, -1.0f);
        if (factor < 0.0f)
        {
            fn_StopFastForward(frame.self());
        }
        Set(self, mf_FastForward, factor);
    }
}

void fn_StopFastForward(ObjRef cinematic)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mf_FastForward) < 0.0f)
    {
        return;
    }
    GFX_SetPostEffect(kPlaySkipPostPass, 0, 0, kSkipPostStrength);
    TimeScale(1.0f);
    Set(self, mf_FastForward, -1.0f);
}

void fn_StopMusic(ObjRef cinematic)
{
    Procedure frame(cinematic, kModel);
    for (const std::int32_t row : {12, 14, 16})
    {
        AI_Snd_MusicRequest(frame.object(), row, 0);
    }
}

void fn_End(ObjRef cinematic)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !Playing(frame.object()))
    {
        return;
    }
    const ObjRef me = frame.self();
    AI_Eve_StopAllTracks(frame.object());
    if (Get(self, mf_FastForward) >= 0.0f || RequesterStyle(self, false) == kStyleFade)
    {
        Fade();
    }
    fn_StopFastForward(me);
    TimeScale(1.0f);
    Set(self, mb_CameraAttached, 0);
    Set(self, mb_Ended, 1);
    OBJ_GameObject* camera = ObjectOf(Resolved(kCamera));
    if (camera && AI_Obj_GetFatherOrNull(camera))
    {
        AI_Obj_DetachFromFather(camera);
    }
    fn_RestoreActors(me);
    GFX_ClearTransientEffects();
    for (std::uint32_t i = 0; i < kActorCount; ++i)
    {
        OBJ_GameObject* actor = ObjectOf(GetAt(self, mao_Actors, i));
        if (actor && GetAt(self, mab_EndAction, i) != 0)
        {
            AI_Act_SetAction(actor, 2);
        }
    }
    for (std::uint32_t i = 0; i < kExtraCount; ++i)
    {
        ApplyExtraSetting(ObjectOf(GetAt(self, mao_ExtraObjects, i)), GetAt(self, mai_ExtraEndUpdate, i), true);
    }
    fn_LowerRunningCount(Resolved(kGlobal));
    BroadcastEnd(me, self, false);
    const ObjRef requester = Get(self, mo_Requester);
    if (ObjectOf(requester))
    {
        Cam_InsertTrigger::fn_TriggerOff(requester);
    }
    Notify(self);
    Global::fn_ResetInput(Resolved(kGlobal));
    const std::int32_t io = Get(self, mi_IOValue);
    if (io != -1)
    {
        AI_Message message;
        AI_Msg_Reset(&message);
        message.id = kSwitchMessage;
        message.sender = me;
        message.i1 = kIOEndParameter;
        message.i2 = io;
        IO_Manager::fn_SendToGPs(Resolved(kIOManager), message);
    }
    Global::fn_ResetInput(Resolved(kGlobal));
    VCR_Manager::fn_RaiseRewindHold(Resolved(kRewind), kRewindHold);
    Set(self, mb_Aborted, 0);
    const std::int32_t mode = Get(self, mi_PlayMode);
    if (mode == 3 || mode == 6)
    {
        fn_SetSkippable(me, 1);
    }
    fn_SaveRecord(me, 0);
    AI_Flow_StopTrack(2);
}

} // namespace scripts::Cinematic
