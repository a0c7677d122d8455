// The camera's per-frame spine: it samples the camera and the main actor, keeps the clock, reads the
// buttons that take the camera out of its zone behaviour, classifies the camera type and repairs track 2.
#include "scripts/camera/camera_update.h"
#include "scripts/camera/camera_driven.h"
#include "scripts/camera/camera_eventend.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/camera_alternate.h"
#include "scripts/camera/camera_framing.h"
#include "scripts/camera/camera_idle.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_manual.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_options.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/camera_sightescape.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_sticks.h"
#include "scripts/camera/camera_tracking.h"
#include "scripts/camera/camera_tracks.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_zoneeffects.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Camera
{
namespace
{
constexpr std::int32_t kUpdatePad = 0;
constexpr std::int32_t kButtonLinked = 6;
constexpr std::int32_t kButtonFreeLook = 7;
constexpr std::int32_t kButtonRecentre = 10;
constexpr std::int32_t kAllBits = 0xFFFF;
// Compared with mf_AltIdleTime; above it the alternate is left without a button press.
constexpr float kAltIdleLimit = 10.0f;

// Turns a query with an out parameter into a value. It stays 0 when the query writes nothing.
std::int32_t UpdateAsk(void (*question)(ObjRef, std::int32_t*), ObjRef camera)
{
    std::int32_t answer = 0;
    question(camera, &answer);
    return answer;
}

// True only in the frame the button goes down, so holding it does not repeat the action.
bool Pressed(std::int32_t button)
{
    return AI_Inp_IsButtonJustPressed(kUpdatePad, button) != 0;
}

bool UpdateTrackRuns(camera::Key function)
{
    return AI_Flow_IsTrackFunction(2, camera::FunctionFor(function)) != 0;
}

float UpdateDistance(const MATH_Vector& a, const MATH_Vector& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Moves a third of the way from the previous value to the sample on each call: previous 3 and
// sample 6 give 4, then about 4.67. The weight is per frame and does not scale with frame time.
// Without an object the result is zero, which also clears the history, so the next object is
// approached from zero.
MATH_Vector UpdateSmoothed(ObjRef object, const MATH_Vector& sample, const MATH_Vector& previous)
{
    if (!ObjectOf(object))
    {
        return {};
    }
    constexpr float kThird = 0.333333f;
    return {(sample.x + 2.0f * previous.x) * kThird, (sample.y + 2.0f * previous.y) * kThird,
            (sample.z + 2.0f * previous.z) * kThird};
}

// The result stays kNoObject if the manager writes nothing for the key.
ObjRef ZoneFromKey(std::int32_t key, std::int32_t row, std::int32_t retry)
{
    ObjRef zone = kNoObject;
    CAM_Manager::fno_GetZoneFromKey(camera::Resolved(camera::Key::ManagerObject), &zone, key, row, retry);
    return zone;
}

// The zone objects may have been made again while the camera was driven from outside: the references
// come back from the stored keys.
void RebuildAfterDriven(ObjRef camera, AI_Instance* self)
{
    fn_IdleLook_Reset(camera);
    fn_ResetTimers(camera);
    const std::int32_t sub = Get(self, mi_SubMode);
    if (sub == kSubFreeLook)
    {
        // In the free look the actor is not shown at once. The flag leaves that to
        // bhv_main_update, which waits until the camera is clear of his head.
        Set(self, mb_FreeLook_RestoreActor, 1);
    }
    else
    {
        fn_MainActor_Show(camera, 1);
        // Any sub-mode other than free look and alternate falls back to the zone one.
        if (sub != kSubAlternate)
        {
            fn_SetSubMode(camera, kSubZone);
        }
    }
    Set(self, mo_CurrentZone, ZoneFromKey(Get(self, mi_CurrentZoneKey), 0, 0));
    Set(self, mo_PreviousZone, ZoneFromKey(Get(self, mi_PreviousZoneKey), 0, 0));
    // The current alternate is dropped, not looked up again; only the last chosen one is found
    // from its key.
    Set(self, mo_CurrentAltZone, kNoObject);
    Set(self, mo_LastChosenAltZone, ZoneFromKey(Get(self, mi_LastChosenAltZoneKey), 1, 1));
    fn_History_Refresh(camera);
    fn_RestartZoneBehavior(camera, 1);
    fn_Sound_StopLoop(camera);
}

bool IdleLookAllowed(ObjRef camera, AI_Instance* self, ObjRef zone)
{
    // Starts at 1, so a zone that gives no answer counts as forbidding the look.
    std::int32_t noManualLook = 1;
    Cam_Zone::fnb_GetNoManualLook(zone, &noManualLook);
    return UpdateAsk(fnb_IsInsertPlaying, camera) == 0 && UpdateAsk(fnb_IsInCinematic, camera) == 0 &&
           Get(self, mi_SubMode) == kSubZone && ObjectOf(zone) && noManualLook == 0 &&
           Get(self, mi_Fight_FoeCount) < 1 && UpdateAsk(fnb_IsBossFight, camera) == 0 &&
           UpdateAsk(fnb_MainActor_IsFallingHigh, camera) == 0 && UpdateAsk(fnb_MainActor_IsLife2, camera) == 0;
}

// Step 18: a running special event takes track 2, and ends when the main actor leaves the frame.
// False when this run ends here.
bool FollowSpecialEvent(ObjRef camera, AI_Instance* self)
{
    AI_Function* specialCut = camera::FunctionFor(camera::Key::ModeSpecialCut);
    // The run in which the track changes ends here; the framing is first judged in a later run,
    // once the special cut's function is on the track.
    if (!AI_Flow_IsTrackFunction(2, specialCut))
    {
        AI_Flow_SwitchTrack(2, specialCut);
        return false;
    }
    std::int32_t wide = 0;
    std::int32_t close = 0;
    fnb_IsTargetFramed(camera, &wide, 0.05f, 0.03f, 0.0f, 1.7f);
    fnb_IsTargetFramed(camera, &close, 0.05f, 0.03f, 1.0f, 1.3f);
    const std::int32_t kind = Get(self, mi_Place_Kind);
    // The two cases work in opposite ways. Kinds 6 and 7 end once the close test fails, while kind
    // 31 with event kind 10 ends once the wide test succeeds.
    if ((close == 0 && (kind == 7 || kind == 6)) || (wide != 0 && kind == 31 && Get(self, mi_Fight_EventKind) == 10))
    {
        fn_EndSpecialEvent(camera);
    }
    // True even when the event has just been ended, so the caller finishes its run, with the
    // manual controls still skipped for this frame.
    return true;
}

// Step 20: the buttons that take the camera out of its zone behaviour. False when this run ends here.
bool ManualControl(ObjRef camera, AI_Instance* self, bool inTransition, bool freeCamZone)
{
    // During an insert or a cinematic no new look may be entered, but the exits at the end stay
    // reachable.
    const bool toSubMode = UpdateAsk(fnb_IsInsertPlaying, camera) != 0 || UpdateAsk(fnb_IsInCinematic, camera) != 0;
    if (inTransition)
    {
        return true;
    }
    bool handled = false;
    if (!toSubMode && ObjectOf(Get(self, mo_CurrentZone)))
    {
        const bool boss = UpdateAsk(fnb_IsBossFight, camera) != 0;
        if (Pressed(kButtonFreeLook) && UpdateAsk(fnb_FreeLook_IsAllowed, camera) != 0 && !boss &&
            UpdateAsk(fnb_Input_IsManualActive, camera) == 0)
        {
            MATH_Vector info{};
            Combat_Manager::fnv_GetActorInfoVector(camera::Resolved(camera::Key::CombatManager), &info,
                                                   Get(self, mo_MainActor));
            // In the state the query names, the free look opens only while the main actor is
            // within 1.9 of the point from the combat manager; otherwise the press is ignored
            // here.
            if (UpdateAsk(fnb_MainActor_IsPosition9Sub6, camera) == 0 ||
                UpdateDistance(Get(self, mv_MainActorPosition), info) < 1.9f)
            {
                fn_FreeLook_RequestEnter(camera);
                handled = true;
            }
        }
        // Not taken in the alternate sub-mode, where the same button is the way out further down.
        if (Pressed(kButtonLinked) && Get(self, mi_SubMode) != kSubAlternate && !boss)
        {
            fn_LookAtLinkedZone(camera);
            handled = true;
        }
        // The alternate can be recentred only when the current zone is a free camera zone; the
        // free camera and the free look can be in any zone.
        const bool recentrable = UpdateTrackRuns(camera::Key::ModeFreeCam) ||
                                 UpdateTrackRuns(camera::Key::ModeFreeLook) ||
                                 (UpdateTrackRuns(camera::Key::ModeAlternate) && freeCamZone);
        if (recentrable && Pressed(kButtonRecentre) && UpdateAsk(fnb_Recentre_IsAllowed, camera) != 0)
        {
            fn_Recentre_Request(camera);
            return true;
        }
        // Stops a press that has just opened a look from being read again below as the press that
        // closes it.
        if (handled)
        {
            return true;
        }
    }
    const std::int32_t sub = Get(self, mi_SubMode);
    if (sub == kSubFreeLook && (UpdateAsk(fnb_Input_IsManualActive, camera) != 0 || Pressed(kButtonFreeLook)))
    {
        // Ends the run, so the camera type and masks of the frame before stay in place until the
        // next run.
        fn_FreeLook_RequestExit(camera);
        return false;
    }
    // Unlike the free look exit, this goes on, and the camera type is worked out in the same run
    // after the alternate is left.
    if (sub == kSubAlternate && (Get(self, mf_AltIdleTime) > kAltIdleLimit || Pressed(kButtonLinked)))
    {
        fn_LeaveAlternate(camera);
    }
    return true;
}

// Starts from rest and takes the first case that fits in the zone sub-mode: no zone, transition,
// cinematic, then the kind of zone. A fixed zone that keeps its collision stays at rest, one that
// does not gets kTypeNoCollision.
std::int32_t CameraType(ObjRef camera, AI_Instance* self, ObjRef zone, bool inTransition, bool freeMoving)
{
    std::int32_t type = kTypeRest;
    const std::int32_t sub = Get(self, mi_SubMode);
    if (sub == kSubZone)
    {
        if (!ObjectOf(zone))
        {
            type = kTypeNoCollision;
        }
        else if (inTransition)
        {
            type = kTypeTransition;
        }
        else if (UpdateAsk(fnb_IsInCinematic, camera) != 0)
        {
            type = kTypeCinematic;
        }
        else
        {
            std::int32_t zoneType = 0;
            std::int32_t type3 = 0;
            std::int32_t keepCollision = 0;
            Cam_Zone::fni_GetZoneType(zone, &zoneType);
            Cam_Zone::fnb_GetCameraType3(zone, &type3);
            Cam_Zone::fnb_GetKeepCollision(zone, &keepCollision);
            if ((zoneType == kZoneFreeCam && type3 != 0) || (zoneType == kZoneFixed && keepCollision == 0))
            {
                type = kTypeNoCollision;
            }
        }
    }
    else if (sub == kSubFreeLook || sub == kSubAlternate)
    {
        type = kTypeLook;
    }
    // Comes last and overrides the cases above. A transition in zone mode while the main actor
    // moves freely is therefore typed as free movement, and the spheres lose the special masks of
    // a transition.
    if (sub == kSubWaypoint || (Get(self, mi_CurrentMode) == kModeZone && freeMoving))
    {
        type = kTypeFreeMove;
    }
    return type;
}
} // namespace

int bhv_frame_tail()
{
    // The extras run first and their result is dropped; the track gets the result of the
    // end-of-frame work.
    bhv_FrameExtras();
    return bhv_end_of_frame();
}

// Gathers the frame's input first, then lets events, slow motion and buttons change the mode, and
// only then sets the type, the masks and the zone fallback from the outcome. Two early returns,
// after switching to a special cut and after leaving the free look, skip that last part for one
// frame.
int bhv_main_update()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef camera = RefOf(object);
    const std::int32_t frames = WrappingSum(Get(self, mi_FrameCount), 1);
    Set(self, mi_FrameCount, frames);
    // Asked once in 60 frames, at counts such as 60 and 120; the answers are not used here.
    if (frames % 60 == 0)
    {
        UpdateAsk(fnb_Univ_GetInterfaceEnabled, camera);
        UpdateAsk(fnb_Univ_GetInverseRotation, camera);
        UpdateAsk(fnb_Univ_GetInverseFreeLook, camera);
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(object, &sight);
    Set(self, mv_CameraSight, sight);
    fn_UpdateRealFrameTime(camera);
    fn_UpdatePlayTime(camera);
    fn_SetSoundListener(camera, 0);
    // Taken before the rebuild below, which restarts the zone behaviour and may change track 2.
    // The rest of the run goes by the state at its start.
    const bool inTransition = UpdateTrackRuns(camera::Key::ModeTransition);
    const bool driven = Get(self, mb_ExternallyDriven) != 0;
    if (driven)
    {
        RebuildAfterDriven(camera, self);
    }
    // Read after the rebuild, because the reference held before it may belong to a zone object
    // that no longer exists.
    const ObjRef zone = Get(self, mo_CurrentZone);
    std::int32_t zoneType = 0;
    Cam_Zone::fni_GetZoneType(zone, &zoneType);
    const bool freeCamZone = ObjectOf(zone) && zoneType == kZoneFreeCam;

    Set(self, mb_FreeLookUsed, 0);
    fn_UpdateMainActorInfo(camera);
    fn_Fight_UpdateFoeLists(camera);
    fn_Fight_UpdateFramingCentre(camera);
    // The smoothed fields are both input and output: each run blends the new sample into the
    // values left by the run before.
    const ObjRef focus = Get(self, mo_Focus_Object);
    MATH_Vector focusSight{};
    AI_Obj_GetSight(ObjectOf(focus), &focusSight);
    Set(self, mv_Focus_Position, UpdateSmoothed(focus, PositionOf(focus), Get(self, mv_Focus_Position)));
    Set(self, mv_Focus_Sight, UpdateSmoothed(focus, focusSight, Get(self, mv_Focus_Sight)));
    fn_Input_ReadSticks(camera);
    fn_IdleTimer_Update(camera);
    if (IdleLookAllowed(camera, self, zone))
    {
        fn_IdleLook_Update(camera);
    }
    // An instant placement and a running blend would both decide where the camera goes, so the
    // blends stop.
    if (Get(self, mb_InstantPlacement) != 0)
    {
        fn_Blend_StopAll(camera);
    }
    const bool freeMoving = UpdateAsk(fnb_MainActor_IsFreeMoving, camera) != 0;
    // Free movement ends a special cut and slow motion alike. This comes before the checks further
    // down, which ask again and so see the new state.
    if (freeMoving)
    {
        if (UpdateAsk(fnb_IsASpecialCutRunning, camera) != 0)
        {
            fn_EndSpecialEvent(camera);
        }
        if (UpdateAsk(fnb_SlowMotion_IsRunning, camera) != 0)
        {
            fn_SlowMotion_Stop(camera);
        }
    }
    Set(self, mb_ZoneBehaviorRestarted, 0);
    // The head is taken 1.5 above the main actor's position. He is shown once the camera is more
    // than 0.4 from it; nearer than that he would fill the view from inside.
    if (Get(self, mb_FreeLook_RestoreActor) != 0)
    {
        MATH_Vector head = Get(self, mv_MainActorPosition);
        head.z += 1.5f;
        MATH_Vector at{};
        AI_Obj_GetPosition(object, &at);
        if (UpdateDistance(at, head) > 0.4f)
        {
            fn_MainActor_Show(camera, 1);
        }
    }
    // Runs each frame that nothing else owns the effect. A transition sets it on its first step
    // only, so switching it off here during one would lose it for the remaining steps.
    if (!inTransition && UpdateAsk(fnb_IsInCinematic, camera) == 0 && UpdateAsk(fnb_IsBlendRunning, camera) == 0)
    {
        fn_PostEffect_Set(camera, 0, -1.0f);
    }
    fn_DelayedPlacement_Update(camera);
    // While the camera is driven from outside, a running slow motion has to be requested again
    // each time. When that fails, only kind 3 has a consequence here: its special event ends.
    if (UpdateAsk(fnb_SlowMotion_IsRunning, camera) != 0 && driven)
    {
        std::int32_t renewed = 0;
        fni_SlowMotion_Request(camera, &renewed);
        if (renewed == 0)
        {
            Diag_Hook("Camera: the slow motion was not renewed");
            if (Get(self, mi_SlowMo_Kind) == 3)
            {
                fn_EndSpecialEvent(camera);
            }
        }
    }
    // Kept for the rest of the run, even if FollowSpecialEvent ends the event. The ramp below
    // therefore advances only in frames that began without a special cut.
    const bool specialCut = UpdateAsk(fnb_IsASpecialCutRunning, camera) != 0;
    if (specialCut)
    {
        if (!FollowSpecialEvent(camera, self))
        {
            return kGoOn;
        }
    }
    else if (UpdateAsk(fnb_SlowMotion_IsRunning, camera) != 0)
    {
        std::int32_t over = 0;
        fn_SlowMotion_RampStep(camera, &over);
        if (over != 0)
        {
            fn_SlowMotion_Stop(camera);
        }
    }
    // The buttons are ignored during special cuts and cinematics, and on a first frame that is
    // driven from outside.
    const bool skipManual =
        (driven && Get(self, mb_FirstFrame) != 0) || specialCut || UpdateAsk(fnb_IsInCinematic, camera) != 0;
    if (!skipManual && !ManualControl(camera, self, inTransition, freeCamZone))
    {
        return kGoOn;
    }
    // The zone is read afresh, since the events and buttons above may have changed it after the
    // local copy was taken.
    Set(self, mi_CameraType, CameraType(camera, self, Get(self, mo_CurrentZone), inTransition, freeMoving));
    if (Get(self, mi_CameraType) != kTypeRest)
    {
        fn_SetCollisionMasks_Moving(camera);
    }
    else
    {
        fn_SetCollisionMasks_Rest(camera);
    }
    std::int32_t allowed = 0;
    fnb_ZoneTestAllowed(camera, &allowed);
    const ObjRef fallback = Get(self, mo_DefaultZone);
    // Covers a missing zone and the default one. The restart happens on the first frame only, and
    // the zone is read again afterwards, as the restart may have found one. In the waypoint
    // sub-mode a missing zone is accepted.
    if (!ObjectOf(Get(self, mo_CurrentZone)) || Get(self, mo_CurrentZone) == fallback)
    {
        if (Get(self, mb_FirstFrame) != 0)
        {
            fn_RestartZoneBehavior(camera, 0);
        }
        if (Get(self, mi_SubMode) != kSubWaypoint && !ObjectOf(Get(self, mo_CurrentZone)))
        {
            fn_FallBackToDefaultZone(camera);
        }
    }
    // With a zone but no function on track 2, nothing would move the camera any more. The mode is
    // cleared first, so that the behaviour is chosen from kModeNone and not from a mode whose
    // function is gone.
    if (ObjectOf(Get(self, mo_CurrentZone)) && !AI_Flow_GetTrackFunction(2))
    {
        Diag_Hook("Camera: track 2 has no behaviour");
        Set(self, mi_CurrentMode, kModeNone);
        fn_SetModeBehavior(camera);
    }
    return kGoOn;
}

// Keeps both spheres at the given position, and skips one that does not exist. Their collision
// zones are moved by hand only for a jump or an instant placement; in a normal move just the
// object position is set.
void fn_PlaceCompanions(ObjRef camera, MATH_Vector position, std::int32_t jump)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const bool zonesToo = Get(self, mb_InstantPlacement) != 0 || jump != 0;
    for (const ObjRef companion : {Get(self, mo_CamSphereOuter), Get(self, mo_CamSphereInner)})
    {
        OBJ_GameObject* sphere = ObjectOf(companion);
        if (!sphere)
        {
            continue;
        }
        AI_Obj_SetPosition(sphere, position);
        if (zonesToo)
        {
            AI_Col_SetZoneMatrixPosition(sphere, position);
        }
    }
}

// The camera gets the pair (0, all bits) for each type other than rest. The spheres get the same,
// except in a transition, where they get the reverse and so keep the masks they have at rest.
// mi_CameraType has to be set before the call.
void fn_SetCollisionMasks_Moving(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const bool companionsSet = Get(self, mi_CameraType) == kTypeTransition;
    AI_Col_ChangeZoneMaskA(frame.object(), 0, kAllBits);
    for (const ObjRef companion : {Get(self, mo_CamSphereOuter), Get(self, mo_CamSphereInner)})
    {
        if (OBJ_GameObject* sphere = ObjectOf(companion))
        {
            AI_Col_ChangeZoneMaskA(sphere, companionsSet ? kAllBits : 0, companionsSet ? 0 : kAllBits);
        }
    }
}

// Gives the camera and both spheres (all bits, 0), which undoes each variant of
// fn_SetCollisionMasks_Moving, so the type of the frame before does not matter.
void fn_SetCollisionMasks_Rest(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Col_ChangeZoneMaskA(frame.object(), kAllBits, 0);
    for (const ObjRef companion : {Get(self, mo_CamSphereOuter), Get(self, mo_CamSphereInner)})
    {
        if (OBJ_GameObject* sphere = ObjectOf(companion))
        {
            AI_Col_ChangeZoneMaskA(sphere, kAllBits, 0);
        }
    }
}

} // namespace scripts::Camera
