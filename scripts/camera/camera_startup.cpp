// The camera's start and initialisation and the procedures that reset its state.
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_eventend.h"
#include "scripts/camera/camera_slowmotion.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiview.h"
#include "engine/sound/soundglue.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_framing.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_tracking.h"
#include "scripts/camera/camera_tracks.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Camera
{
namespace
{
constexpr int kStateByte = 35;
constexpr std::int32_t kFreeMoving = 0x20000008;
constexpr std::int32_t kStartupActionState4 = 0x10000004;
// In a zone's mi_Flags: zone tests stay allowed while fnb_MainActor_IsAction4Sub6 answers 1.
constexpr std::int32_t kZoneFlagTestsWhileSub6 = 0x40;

// The second-mask bits of each collision kind, in call order: a bit is set, or cleared when negative.
struct MaskStep
{
    std::int32_t bit;
    bool set;
};
// Kinds 1 to 3 name the same eight bits and leave 0x01 as it was, so an object that goes from kind
// 4 to kind 1 keeps 0x01 set. Kind 1 ends with 0x1464 set and 0x20A cleared.
constexpr MaskStep kKind1[] = {{0x20, true},   {0x08, false},  {0x04, true}, {0x400, true},
                               {0x1000, true}, {0x200, false}, {0x40, true}, {0x02, false}};
constexpr MaskStep kKind2[] = {{0x20, true},   {0x08, true}, {0x04, true},  {0x400, true},
                               {0x1000, true}, {0x02, true}, {0x200, true}, {0x40, true}};
constexpr MaskStep kKind3[] = {{0x20, false},  {0x08, false}, {0x04, true},  {0x400, true},
                               {0x1000, true}, {0x02, true},  {0x200, true}, {0x40, true}};
// 0x200 is listed twice, here and in kind 5, both times in the same direction, so the repeat does
// not change the resulting mask. Kind 5 clears exactly the bits that this one sets.
constexpr MaskStep kKind4[] = {{0x200, true}, {0x01, true},   {0x20, true}, {0x08, true},  {0x04, true},
                               {0x400, true}, {0x1000, true}, {0x02, true}, {0x200, true}, {0x40, true}};
constexpr MaskStep kKind5[] = {{0x200, false}, {0x01, false},   {0x20, false}, {0x08, false},  {0x04, false},
                               {0x400, false}, {0x1000, false}, {0x02, false}, {0x200, false}, {0x40, false}};

std::span<const MaskStep> MaskSteps(std::int32_t kind)
{
    switch (kind)
    {
    case 1:
        return kKind1;
    case 2:
        return kKind2;
    case 3:
        return kKind3;
    case 4:
        return kKind4;
    case 5:
        return kKind5;
    default:
        // An empty span makes ApplyMaskKind leave the mask alone for an unknown kind.
        return {};
    }
}

void ApplyMaskKind(OBJ_GameObject* object, std::int32_t kind)
{
    if (!object)
    {
        return;
    }
    for (const MaskStep& step : MaskSteps(kind))
    {
        AI_Col_ChangeZoneMaskB(object, step.set ? step.bit : 0, step.set ? 0 : step.bit);
    }
}

void ReportMissing(ObjRef companion, const char* text)
{
    if (!ObjectOf(companion))
    {
        Diag_Hook(text);
        Diag_Hook(text);
        Diag_Hook(text);
    }
}

// A timer that starts now or later is dropped.
bool Pending(float start, float now)
{
    // An unset timer (-1) fails the first test. With a start of 12, a play time of 12.5 leaves 0.5
    // and the timer stays, while a play time of 3 leaves -9 and it counts as pending.
    return start > 0.0f && now - start < 0.0001f;
}
} // namespace

int bhv_start()
{
    OBJ_GameObject* camera = AI_CurObject;
    AI_Message message;
    AI_Msg_Reset(&message);
    message.id = 110;
    AI_Msg_Send(camera, &message);
    // The bit patterns are about 0.4 and 1.4. The second call follows at once, so 1.4 is the field
    // of view the camera starts with.
    fn_SetFOV(RefOf(camera), std::bit_cast<float>(0x3ECCCCCCu));
    fn_SetFOV(RefOf(camera), std::bit_cast<float>(0x3FB33333u));
    AI_View_SetCameraObject(camera, 0);
    AI_Flow_SetEventListener(camera, camera, kEventRemoval, camera::FunctionFor(camera::Key::ListenerLost));
    return kGoOn;
}

int bhv_init()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef camera = RefOf(object);
    AI_Msg_EnableReceive(object);
    AI_Inst_SetStateByte(object, kStateByte);
    // This comes before fn_ResetTimers because it marks the slow motion as free, so the
    // fn_SlowMotion_Stop that a pending timer calls there returns without doing anything. The time
    // scale is put back to 1 further down instead.
    fn_ResetRequests(camera);
    fn_ResetTimers(camera);
    ReportMissing(Get(self, mo_CamSphereInner), "Cam_Camera: Invalid CamSphereInner");
    ReportMissing(Get(self, mo_CamSphereOuter), "Cam_Camera: Invalid CamSphereOuter");
    ReportMissing(Get(self, mo_RayCaster), "Cam_Camera: Invalid RayCaster");
    std::int32_t allowed = 0;
    // Called for mb_ZoneTestsAllowed, which it stores; the answer itself is not used here.
    fnb_ZoneTestAllowed(camera, &allowed);
    fn_Setup_CollisionSizes(camera);
    fn_ResetZoneState(camera);
    Set(self, mb_ExternallyDriven, 0);
    Set(self, mb_WasExternallyDriven, 0);
    fn_RequestInstantPlacement(camera);
    Set(self, mb_FirstFrame, 1);
    Set(self, mf_FreeCam_HeightBlend, 1.0f);
    Set(self, mf_FreeCam_LookHeightBlend, 1.0f);
    fn_IdleLook_Reset(camera);
    fn_FreeLook_Reset(camera, 0);
    MATH_Vector sight{};
    AI_Obj_GetSight(object, &sight);
    Set(self, mv_LastSight, sight);
    Set(self, mi_CurrentMode, kModeNone);
    AI_Col_SetZoneUserByte(object, 4, 32);
    // The camera is passed as its own target, so the outer and inner spheres get kind 1 as well.
    fn_Setup_CollisionMasks(camera, camera, 1, 1);
    fn_Fight_ResetFoeLists(camera);
    AI_Time_SetTimeScale(1.0f);
    fn_SetSoundListener(camera, 1);
    fn_Sound_StopLoop(camera);
    // Last, so that the message function takes over track 0 only when the state above is in place.
    AI_Flow_SwitchTrack(0, camera::FunctionFor(camera::Key::Messages));
    return kGoOn;
}

int bhv_listener_lost()
{
    // Takes the camera out of the sound listener, so that the sound code is not left pointing at
    // an object that is going away. The listener actor stays as it is.
    AI_Snd_SetListenerCamera(nullptr);
    AI_Snd_SetListenerOrientationObject(nullptr);
    return kGoOn;
}

int bhv_stop_side_tracks()
{
    AI_Flow_StopTrack(2);
    AI_Flow_StopTrack(3);
    return kGoOn;
}

int bhv_idle_a()
{
    Diag_Hook("Camera", {137.0f, 138.0f, 138.0f});
    return kGoOn;
}

int bhv_idle_b()
{
    Diag_Hook("Camera: idle");
    Diag_Hook("Camera: idle");
    Diag_Hook("Camera: idle");
    return kGoOn;
}

void fn_SetFOV(ObjRef camera, float fov)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float current = AI_View_GetFieldOfView(0);
    // On this path the value is recorded even when it equals the current one. Otherwise a
    // difference of up to 0.00001 counts as none, so small rounding does not set the view again.
    if (Get(self, mb_ExternallyDriven) != 0 || Get(self, mb_RestartInstant) != 0)
    {
        AI_View_SetFieldOfViewRecorded(0, fov);
    }
    else if (std::fabs(fov - current) > 0.00001f)
    {
        AI_View_SetFieldOfView(0, fov);
    }
}

void fn_Setup_CollisionMasks(ObjRef camera, ObjRef object, std::int32_t kind, std::int32_t withCompanions)
{
    Procedure frame(camera, kModel);
    OBJ_GameObject* target = ObjectOf(object);
    ApplyMaskKind(target, kind);
    // The companions follow only when the object is the camera itself. fn_Setup_SlaveSphere also
    // passes 1 here, but with the slave sphere as the object, so the two other spheres keep their
    // masks.
    if (withCompanions != 0 && target && target == frame.object())
    {
        ApplyMaskKind(ObjectOf(Get(frame.instance(), mo_CamSphereOuter)), kind);
        ApplyMaskKind(ObjectOf(Get(frame.instance(), mo_CamSphereInner)), kind);
    }
}

void fn_Setup_CollisionSizes(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The inner sphere gets the camera's own size and the outer one half as much again (0.45
    // against 0.3); a missing sphere is skipped.
    AI_Col_SetZoneSize(frame.object(), 0, {0.3f, 0.3f, 0.3f});
    if (OBJ_GameObject* inner = ObjectOf(Get(self, mo_CamSphereInner)))
    {
        AI_Col_SetZoneSize(inner, 0, {0.3f, 0.3f, 0.3f});
    }
    if (OBJ_GameObject* outer = ObjectOf(Get(self, mo_CamSphereOuter)))
    {
        AI_Col_SetZoneSize(outer, 0, {0.45f, 0.45f, 0.45f});
    }
    fn_Setup_SlaveSphere(camera);
}

void fn_Setup_SlaveSphere(ObjRef camera)
{
    Procedure frame(camera, kModel);
    const ObjRef slave = Get(frame.instance(), mo_CamSlaveSphere);
    OBJ_GameObject* object = ObjectOf(slave);
    if (!object)
    {
        Diag_Hook("Cam_Camera: Invalid SlaveSphereBV");
        return;
    }
    AI_Dyn_SetFlags(object, 0, 0x80000000u);
    AI_Col_ChangeZoneMaskA(object, 0, 0x2);
    fn_Setup_CollisionMasks(frame.self(), slave, 1, 1);
}

void fn_ResetRequests(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    // This flag works the other way round from the list below: 1 means that no slow motion runs.
    // Neither the combat manager's ownership nor the engine's time scale is changed here.
    Set(self, mb_SlowMo_Free, 1);
    for (const auto flag :
         {mb_AlternateChanged, mb_ZoneChanged, mb_InsertPlaying, mb_FreeCam_HeightLock, mb_KeepPlacementOnZoneEntry,
          mb_FreeCam_Continue, mb_Trans_SightBlending, mb_Trans_PositionBlending, mb_Trans_FOVBlending, mb_Place_Active,
          mb_SlowMo_Ramping, mb_Shake_Running, mb_ShakeEx_Running, mb_InstantPlacement})
    {
        Set(self, flag, 0);
    }
}

void fn_ResetTimers(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    // Read once, so that the timers are measured against the same moment. While it is still
    // negative, before the first fn_UpdatePlayTime, a timer with a start above 0 counts as
    // pending.
    const float now = Get(self, mf_PlayTime);
    for (const auto timer : {mf_JumpStartTime, mf_HangStartTime})
    {
        if (Pending(Get(self, timer), now))
        {
            Set(self, timer, -1.0f);
        }
    }
    // A pending start is not just unset: if a slow motion runs, fn_SlowMotion_Stop also gives the
    // ownership back, restores the time scale and resets this field.
    if (Pending(Get(self, mf_SlowMo_StartTime), now))
    {
        fn_SlowMotion_Stop(me);
    }
    for (const auto timer : {mf_SlowMo_LastStartTime, mf_Place_Time, mf_Fight_LastReactionTime})
    {
        if (Pending(Get(self, timer), now))
        {
            fn_EndSpecialEvent(me);
        }
    }
    for (const auto timer : {mf_ZoneSwitchTime, mf_AltStartTime})
    {
        if (Pending(Get(self, timer), now))
        {
            Set(self, timer, -1.0f);
        }
    }
    Set(self, mf_IdleStartTime, -1.0f);
}

void fn_IdleLook_Reset(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mf_IdleStartTime) < 0.0f)
    {
        return;
    }
    // Cleared before fni_IdleLook_End, so a call that comes back here during it returns at the
    // test above.
    Set(self, mf_IdleStartTime, -1.0f);
    std::int32_t state = 0;
    fni_IdleLook_End(frame.self(), &state);
    Set(self, mi_IdleLookState, state);
    Set(self, mf_IdleLookRenewTime, -1.0f);
}

void fni_IdleLook_End(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t state = Get(self, mi_IdleLookState);
    if (self && state != -1)
    {
        // State 1 is the one that fnb_IsInCinematicOrIdleLook counts as an idle look. Any other
        // state but -1 skips the special event, yet still gets the instant placement while the
        // camera is driven.
        if (state == 1)
        {
            fn_EndSpecialEvent(frame.self());
        }
        if (Get(self, mb_ExternallyDriven) != 0)
        {
            fn_RequestInstantPlacement(frame.self());
        }
    }
    *out = -1;
}

void fnb_ZoneTestAllowed(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    // Allowed is the default. It is withdrawn only when a current zone exists, the main actor
    // answers yes to the question below and the zone lacks 0x40: flags of 0x41 keep the tests,
    // flags of 0x01 stop them.
    Set(self, mb_ZoneTestsAllowed, 1);
    const ObjRef zone = Get(self, mo_CurrentZone);
    if (ObjectOf(zone))
    {
        std::int32_t sub6 = 0;
        fnb_MainActor_IsAction4Sub6(frame.self(), &sub6);
        if (sub6 != 0)
        {
            Procedure zoneFrame(zone, Cam_Zone::kModel);
            if ((Get(zoneFrame.instance(), Cam_Zone::mi_Flags) & kZoneFlagTestsWhileSub6) == 0)
            {
                Set(self, mb_ZoneTestsAllowed, 0);
            }
        }
    }
    *out = Get(self, mb_ZoneTestsAllowed);
}

void fnb_MainActor_IsAction4Sub6(ObjRef camera, std::int32_t* out)
{
    std::int32_t answer = 0;
    fni_AskMainActorStateParam(camera, &answer, kStartupActionState4, 6);
    *out = answer != 0 ? 1 : 0;
}

void fnb_MainActor_IsFreeMoving(ObjRef camera, std::int32_t* out)
{
    std::int32_t answer = 0;
    fni_AskMainActor(camera, &answer, kFreeMoving);
    *out = answer != 0 ? 1 : 0;
}

void fni_AskMainActor(ObjRef camera, std::int32_t* out, std::int32_t id)
{
    fni_AskMainActorStateParam(camera, out, id, 0);
}

void fn_ResetZoneState(ObjRef camera)
{
    fn_TargetZ_ClearZones(camera);
    fn_ClearZoneHistory(camera);
    fn_SetCurrentZone(camera, kNoObject);
}

void fn_ClearZoneHistory(ObjRef camera)
{
    for (int i = 0; i < static_cast<int>(kHistory); ++i)
    {
        fn_History_SetEntry(camera, kNoObject, kHistory - 1);
    }
}

void fn_Fight_ResetFoeLists(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kFoes); ++i)
    {
        // The three arrays run in parallel, with index i for the same foe in each. An emptied slot
        // has no object, a zero position and a weight of -1.
        SetAt(self, mao_Fight_Foes, i, kNoObject);
        SetAt(self, mav_Fight_FoePositions, i, MATH_Vector{});
        SetAt(self, maf_Fight_FoeWeights, i, -1.0f);
    }
    Set(self, mv_FramingCentre, MATH_Vector{});
    Set(self, mv_FramingCentrePrev, MATH_Vector{});
    Set(self, mi_Fight_FoeCount, 0);
    Set(self, mf_FramingBlend, 0.0f);
    // Runs last, so that it works on the emptied lists and a count of 0.
    fn_Fight_UpdateFramingCentre(frame.self());
}

void fn_FreeLook_Reset(ObjRef camera, std::int32_t kind)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    struct Axis
    {
        Var<std::int32_t> active;
        Var<float> stick;
        Var<float> rampPos;
        Var<float> rampNeg;
    };
    const Axis x{mb_LookStickXActive, mf_LookStickX, mf_LookRampXPos, mf_LookRampXNeg};
    const Axis y{mb_LookStickYActive, mf_LookStickY, mf_LookRampYPos, mf_LookRampYNeg};
    const auto resetAxis = [self](const Axis& axis)
    {
        if (Get(self, axis.active) != 0)
        {
            // Only the ramp on the side the stick points to is cleared: 0.6 on the horizontal
            // stick zeroes mf_LookRampXPos and leaves mf_LookRampXNeg. A stick at exactly 0 takes
            // the negative side. The stick has to be read before it is zeroed below.
            Set(self, Get(self, axis.stick) > 0.0f ? axis.rampPos : axis.rampNeg, 0.0f);
        }
        Set(self, axis.stick, 0.0f);
        Set(self, axis.active, 0);
    };
    switch (kind)
    {
    case 0:
        for (const Axis& axis : {x, y})
        {
            Set(self, axis.active, 0);
            Set(self, axis.stick, 0.0f);
            Set(self, axis.rampPos, 0.0f);
            Set(self, axis.rampNeg, 0.0f);
        }
        break;
    case 1:
        resetAxis(x);
        break;
    case 2:
        resetAxis(y);
        break;
    default:
        break;
    }
}

void fn_SetSoundListener(ObjRef camera, std::int32_t takeCamera)
{
    Procedure frame(camera, kModel);
    if (takeCamera != 0)
    {
        AI_Snd_SetListenerCamera(frame.object());
        AI_Snd_SetListenerOrientationObject(frame.object());
    }
    OBJ_GameObject* actor = AI_Glob_GetObject(0);
    // With takeCamera the actor is set again even when it is the listener already; without it,
    // only a changed actor is. If global slot 0 is empty, the earlier listener actor stays.
    if (actor && (takeCamera != 0 || AI_Snd_GetListenerActor() != actor))
    {
        AI_Snd_SetListenerActor(actor, 1.5f, 5.0f);
        AI_Snd_SetListenerActorSwitch(1);
    }
}

void fn_Sound_StopLoop(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t sound = Get(self, mi_LoopSoundId);
    if (self && sound != kNoLoopSound)
    {
        SNDG_FadeOutSound(sound, 0.05f);
    }
    // Cleared once the fade has been asked for, so a second stop fades nothing and fn_Sound_Play
    // can tell whether it started a new sound.
    Set(self, mi_LoopSoundId, kNoLoopSound);
}

} // namespace scripts::Camera
