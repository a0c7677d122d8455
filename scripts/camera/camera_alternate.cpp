/*
 * Watches the scene from one of the current zone's alternate zones and decides when to move to
 * another one. Each frame bhv_mode_alternate computes a candidate position, sight, up vector and
 * field of view from the current alternate, then applies them. bhv_end_of_frame asks the zone for
 * its best choice again and passes a new one to fn_SetAlternate, which runs the cut or blend
 * through fn_ChangeOfAlternate before it stores the new zone. The two behaviours share
 * mo_CurrentAltZone, mf_AltStartTime for the hold time, and mf_AltZoomMinFOV, where a negative
 * value means not yet taken from the zone.
 */
#include "scripts/camera/camera_alternate.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiview.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/cam_zone_alternate.h"
#include "scripts/camera/cam_zone_geometry.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_attackshake.h"
#include "scripts/camera/camera_inserts.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_manual.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/camera/camera_zonemode.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
using vec::Yes;

namespace
{
constexpr const char* kNoCurrent = "fn_ChangeOfAlternate : Current Alt Cam is Null";
constexpr const char* kNotInAlternate = "fn_ChangeOfAlternate : We are not currently in Alternate";
constexpr const char* kNoNew = "fn_ChangeOfAlternate : New All Cam is Null";
constexpr const char* kUnknownTransition = "Camera::fn_ChangeOfAlternate :  Unknown type of Transition";
constexpr const char* kNoAlternate = "fn_Tmp_Alternate_ComputePositionAndSight && fno_GetCurrentAltZone == NULL";
constexpr const char* kNoChoice = "Camera::bhv_end_of_frame : the current zone lists no active alternate camera";
// Bit tested in a zone's flags before the end of frame asks it for a choice;
// fn_Alternate_EnterFromZone asks without this test.
constexpr std::int32_t kFlagAlternateList = 0x80;
// Given to fn_StartTransition by fn_ChangeOfAlternate and compared again in bhv_mode_alternate,
// which is how the mode recognises a blend of its own.
constexpr std::int32_t kTransitionAlternate = 8;
constexpr std::uint32_t kAlternateFlash = 0xFF00FFFFu;
constexpr std::int32_t kLeaveFreeLookMessage = 2;
constexpr std::int32_t kLeaveFreeLookParameter = 234;

// Only reports, with the text before and after the assert marker; the caller goes on afterwards
// and has to return by itself.
void ReportAssert(const char* text)
{
    Diag_Hook(text);
    Diag_Hook(kAssert);
    Diag_Hook(text);
}

MATH_Vector AlternatePositionOf(ObjRef object)
{
    MATH_Vector at{};
    AI_Obj_GetPosition(ObjectOf(object), &at);
    return at;
}

bool ListsAlternates(ObjRef zone)
{
    std::int32_t flags = 0;
    Cam_Zone::fni_GetFlags(zone, &flags);
    return (flags & kFlagAlternateList) != 0;
}

// The camera holds still for the re-choice: no blend, no transition, no insert, no cinematic.
bool Settled(ObjRef me)
{
    return !Yes(fnb_IsBlendRunning, me) && !Yes(fnb_IsTransitionRunning, me) && !Yes(fnb_IsInsertPlaying, me) &&
           !Yes(fnb_IsInCinematic, me);
}

// Switches only when the zone did not change this frame, the alternate sub-mode runs, the camera
// is settled and the current alternate has been held long enough. The gates matter because
// fn_ChangeOfAlternate refuses to start while a transition runs.
void Rechoose(ObjRef me, AI_Instance* self)
{
    const ObjRef zone = Get(self, mo_CurrentZone);
    if (Get(self, mb_ZoneChanged) != 0 || !ObjectOf(zone) || Get(self, mi_SubMode) != kSubAlternate || !Settled(me))
    {
        return;
    }
    const ObjRef current = Get(self, mo_CurrentAltZone);
    // Without a current alternate there is no zone to ask, so a hold of 1 applies.
    float hold = 1.0f;
    if (current != kNoObject)
    {
        Cam_Zone::fnf_GetHoldTime(current, &hold);
    }
    const float start = Get(self, mf_AltStartTime);
    std::int32_t elapsed = 0;
    fnb_Time_Elapsed(me, &elapsed, start, hold);
    ObjRef target = kNoObject;
    fno_GetTarget(me, &target);
    // A negative start time counts as held long enough, whatever fnb_Time_Elapsed answered.
    if (!(start < 0.0f || elapsed != 0) || !ListsAlternates(zone) || !ObjectOf(target))
    {
        return;
    }
    ObjRef choice = kNoObject;
    Cam_Zone::fno_ChooseAlternate(zone, &choice, target, 0);
    // No choice keeps the current alternate: handing none to fn_SetAlternate would clear it.
    if (choice != kNoObject && choice != current)
    {
        fn_SetAlternate(me, choice);
    }
}

// Makes the same choice as Rechoose but never switches: it only keeps the zone and its key for
// fno_GetLastChosenAltZone and other readers. Neither the sub-mode nor the hold time matters here,
// so the record can differ from the alternate in use. When nothing is chosen the earlier record
// stays, and the lack is reported outside cinematics.
void RecordLastChoice(ObjRef me, AI_Instance* self)
{
    const ObjRef zone = Get(self, mo_CurrentZone);
    ObjRef target = kNoObject;
    fno_GetTarget(me, &target);
    if (!ObjectOf(zone) || !ListsAlternates(zone) || !ObjectOf(target) || Yes(fnb_MainActor_IsFreeMoving, me))
    {
        return;
    }
    ObjRef choice = kNoObject;
    Cam_Zone::fno_ChooseAlternate(zone, &choice, target, 0);
    if (choice == kNoObject)
    {
        if (!Yes(fnb_IsInCinematic, me))
        {
            Diag_Hook(kNoChoice);
        }
        return;
    }
    std::int32_t key = 0;
    Cam_Zone::fni_GetKey(choice, &key);
    Set(self, mo_LastChosenAltZone, choice);
    Set(self, mi_LastChosenAltZoneKey, key);
}
} // namespace

// Runs once a frame on the camera's own instance. It keeps the zone selection running, counts idle
// time, then places the camera from the current alternate unless an insert or a cinematic has it.
int bhv_mode_alternate()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    AI_Function* selection = camera::FunctionFor(camera::Key::SelectZone);
    // Track 3 is switched only if it does not already run the selection, so a selection under way
    // is not started again every frame.
    if (!AI_Flow_IsTrackFunction(3, selection) && Yes(fnb_HasCandidateZone, me))
    {
        AI_Flow_SwitchTrack(3, selection);
    }
    const bool active = Get(self, mb_LookStickXActive) != 0 || Get(self, mb_LookStickYActive) != 0 ||
                        Get(self, mb_MoveStickXActive) != 0 || Get(self, mb_MoveStickYActive) != 0 ||
                        Yes(fnb_Input_IsManualActive, me);
    // Sums real frame time while no stick or manual input is active and drops to 0 at the first
    // input: three idle frames of 0.02 give 0.06. It comes before the early return below, so it
    // also counts while the camera is not placed.
    Set(self, mf_AltIdleTime, active ? 0.0f : Get(self, mf_AltIdleTime) + Get(self, mf_RealFrameTime));
    ObjRef alternate = kNoObject;
    fno_GetCurrentAltZone(me, &alternate);
    // Nothing is placed in these cases, and the clearing calls at the end are not reached either.
    if (!ObjectOf(Get(self, mo_CurrentZone)) || Yes(fnb_IsInsertPlaying, me) || Yes(fnb_IsInCinematic, me) ||
        alternate == kNoObject)
    {
        return kGoOn;
    }
    // An instant frame ignores the look stick and forces the zoom into the alternate's range. The
    // last case keeps that up for the whole of a blend between two alternates, not just for its
    // first frame.
    const bool instant = Get(self, mb_ZoneChanged) != 0 || Get(self, mb_AlternateChanged) != 0 ||
                         Get(self, mb_InstantPlacement) != 0 ||
                         (Yes(fnb_IsBlendRunning, me) && Get(self, mi_TransitionType) == kTransitionAlternate);
    if (instant)
    {
        Set(self, mf_AltIdleTime, 0.0f);
        // Has to come before the computation below, which uses mf_AltZoomMinFOV as the lower end
        // of the zoom.
        fn_Alternate_TakeZoomMin(me, Get(self, mo_CurrentAltZone));
    }
    // Leaves its results in mf_FreeCam_FOV and the mv_Cand_Chosen variables, which the next calls
    // read.
    fn_Tmp_Alternate_ComputePositionAndSight(me, instant ? 1 : 0);
    fn_Blend_FOV(me, Get(self, mf_FreeCam_FOV));
    MATH_Vector applied{};
    fn_ApplyPosition(me, &applied, Get(self, mv_Cand_ChosenPosition));
    fn_ApplySightAndUp(me, &applied, Get(self, mv_Cand_ChosenSight), Get(self, mv_Cand_ChosenUp));
    fn_ClearZoneChange(me);
    fn_ClearCut(me);
    return kGoOn;
}

int bhv_end_of_frame()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    Diag_Hook("Camera::bhv_end_of_frame", {138.0f});
    // Runs after this frame's placement, so an alternate chosen here is first seen by the next run
    // of bhv_mode_alternate.
    Rechoose(me, self);
    RecordLastChoice(me, self);
    fn_AttackShake_Update(me);
    // Copied before it is cleared, so that the next frame can still tell whether this one was
    // driven from outside.
    Set(self, mb_WasExternallyDriven, Get(self, mb_ExternallyDriven));
    Set(self, mb_ExternallyDriven, 0);
    Set(self, mb_FirstFrame, 0);
    Set(self, mb_RestartInstant, 0);
    return kGoOn;
}

void fn_SetAlternate(ObjRef camera, ObjRef zone)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    const ObjRef current = Get(self, mo_CurrentAltZone);
    // None, or the alternate already in use, is stored without a transition, and the hold time
    // does not start again.
    if (zone == kNoObject || zone == current)
    {
        Set(self, mo_CurrentAltZone, zone);
        return;
    }
    if (Get(self, mi_DebugMode) == kDebugFlashes)
    {
        fn_ScreenFade(me, kAlternateFlash, 0.0f, 0.01f, 0.0f);
    }
    // The pair's transition needs a zone to leave and the alternate sub-mode; on a first entry the
    // zone is simply stored below.
    if (current != kNoObject && Get(self, mi_SubMode) == kSubAlternate)
    {
        std::int32_t ok = 0;
        // Must run before mo_CurrentAltZone is overwritten, because it reads the zone being left
        // from there.
        fn_ChangeOfAlternate(me, &ok, zone);
        if (ok != 0)
        {
            // Marks the smallest zoom as not taken. The changed flag then makes the next placement
            // instant, and that is where fn_Alternate_TakeZoomMin reads the value from the new
            // zone.
            Set(self, mf_AltZoomMinFOV, -1.0f);
            Set(self, mb_AlternateChanged, 1);
        }
    }
    float now = 0.0f;
    fnf_GetPlayTime(me, &now);
    // Rechoose measures the new alternate's hold time from here.
    Set(self, mf_AltStartTime, now);
    Set(self, mo_CurrentAltZone, zone);
}

void fn_ChangeOfAlternate(ObjRef camera, std::int32_t* out, ObjRef zone)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    *out = 0;
    const ObjRef current = Get(self, mo_CurrentAltZone);
    if (current == kNoObject)
    {
        ReportAssert(kNoCurrent);
        return;
    }
    if (Get(self, mi_SubMode) != kSubAlternate)
    {
        ReportAssert(kNotInAlternate);
    }
    if (zone == kNoObject)
    {
        ReportAssert(kNoNew);
        return;
    }
    // A running transition is not interrupted: the answer stays 0 and nothing is reported.
    if (Yes(fnb_IsTransitionRunning, me))
    {
        return;
    }
    std::int32_t relation = 0;
    // The zone being left is asked, with the new one as argument, so the relation and the rates
    // below belong to this direction of the pair.
    Cam_Zone::fni_GetRelationType(current, &relation, zone);
    // A cut stops every blend first, so that none goes on pulling the camera after the instant
    // placement.
    if (relation == kRelationCut || relation == kRelationRestart)
    {
        fn_Blend_StopAll(me);
        fn_MarkZoneBehaviorRestarted(me);
        fn_RequestInstantPlacement(me);
    }
    else if (relation == kRelationBlendA || relation == kRelationBlendB)
    {
        float startRate = 0.0f;
        float endRate = 0.0f;
        Cam_Zone::fnf_GetTransitionStartRate(current, &startRate, zone);
        Cam_Zone::fnf_GetTransitionEndRate(current, &endRate, zone);
        fn_StartTransition(me, startRate, endRate, kTransitionAlternate);
    }
    else
    {
        Diag_Hook("===> Camera Error : <===");
        Diag_Hook(kUnknownTransition);
        Diag_Hook(kUnknownTransition);
        return;
    }
    // Reached by cuts and blends alike: track 2 gets the behaviour of the current mode, and only
    // then is the switch reported as started.
    AI_Function* behaviour = nullptr;
    fn_GetModeBehavior(me, &behaviour, 0);
    AI_Flow_SwitchTrack(2, behaviour);
    *out = 1;
}

void fn_Alternate_EnterFromZone(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    const ObjRef zone = Get(self, mo_CurrentZone);
    ObjRef choice = kNoObject;
    if (zone != kNoObject)
    {
        ObjRef target = kNoObject;
        fno_GetTarget(me, &target);
        Cam_Zone::fno_ChooseAlternate(zone, &choice, target, 1);
    }
    // Leaves everything untouched when the choice is not a camera zone, or in the waypoint
    // sub-mode, which an alternate does not replace.
    if (!IsOfModel(InstanceOf(choice), Cam_Zone::kModel) || Get(self, mi_SubMode) == kSubWaypoint)
    {
        return;
    }
    if (Get(self, mi_SubMode) == kSubFreeLook)
    {
        // The main actor is told before the camera itself leaves the free look.
        AI_Msg_SendId2(ObjectOf(Get(self, mo_MainActor)), kLeaveFreeLookMessage, kLeaveFreeLookParameter, 1);
        fn_LeaveFreeLook(me);
    }
    // Set before fn_SetAlternate, which tests the sub-mode: an alternate still current is then
    // left through the pair's transition, while with none the choice is stored directly.
    fn_SetSubMode(me, kSubAlternate);
    Set(self, mf_AltIdleTime, 0.0f);
    fn_SetAlternate(me, choice);
}

// Position and field of view come from the zone; the sight runs from there to a look point. If the
// zone allows the stick, the zoom replaces the field of view and tilts the sight.
void fn_Tmp_Alternate_ComputePositionAndSight(ObjRef camera, std::int32_t instant)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    const bool inTransition = Yes(fnb_IsTransitionRunning, me);
    ObjRef alternate = kNoObject;
    fno_GetCurrentAltZone(me, &alternate);
    if (!self || alternate == kNoObject)
    {
        ReportAssert(kNoAlternate);
        return;
    }
    const MATH_Vector position = AlternatePositionOf(alternate);
    float fov = 0.0f;
    Cam_Zone::fnf_GetEffectiveFOV(alternate, &fov);
    // Sets the view at once for an instant placement, but not during a transition, which would
    // lose its gradual change.
    if (Get(self, mb_InstantPlacement) != 0 && !inTransition)
    {
        fn_SetFOV(me, fov);
    }
    ObjRef target = kNoObject;
    Cam_Zone::fno_GetSightTarget(alternate, &target);
    // A zone that uses sighting drops its own sight target and looks at the camera's target point
    // instead.
    if (Yes(Cam_Zone::fnb_UsesSighting, alternate))
    {
        target = kNoObject;
    }
    MATH_Vector lookOffset{};
    MATH_Vector sightOffset{};
    Cam_Zone::fnv_GetLookOffset(alternate, &lookOffset);
    Cam_Zone::fnv_GetSightOffset(alternate, &sightOffset);
    const MATH_Vector base = target != kNoObject ? AlternatePositionOf(target) : Get(self, mv_TargetPoint);
    // With a base of (10, 20, 1), a look offset of (0, 0, 1) and a sight offset of (1, 0, 0) the
    // look point is (11, 20, 2); seen from (11, 10, 2) the sight is (0, 1, 0).
    const MATH_Vector lookPoint = COL_Add(COL_Add(base, lookOffset), sightOffset);
    MATH_Vector sight = Unit(COL_Sub(lookPoint, position));
    std::int32_t zooms = 0;
    Cam_Zone::fnb_GetAllowStickInFixed(alternate, &zooms);
    if (zooms != 0)
    {
        const MATH_Vector raised = Unit(COL_Sub(COL_Add(Get(self, mv_TargetPoint), vec::kUp), position));
        const float zmax = fov;
        const float zmin = Get(self, mf_AltZoomMinFOV);
        // The zoom has no variable of its own: it continues from the field of view the camera has
        // now.
        float w = AI_View_GetFieldOfView(0);
        if (instant != 0)
        {
            w = vec::Clamped(w, zmin, zmax);
        }
        if (Get(self, mb_LookStickYActive) != 0 && instant == 0)
        {
            std::int32_t framed = 0;
            fnb_IsTargetFramed(me, &framed, 0.2f, 0.2f, 0.0f, 1.7f);
            const float stick = Get(self, mf_LookStickY);
            // Widening is free. Narrowing needs the target framed or still small on screen, so the
            // zoom cannot go on closing in once the target has left the frame.
            if (stick > 0.0f || framed != 0 || Get(self, mf_TargetScreenHeight) < 0.2f)
            {
                w += Get(self, mf_RealFrameTime) * stick;
            }
            w = vec::Clamped(w, zmin, zmax);
        }
        // Skipped until the smallest zoom is known, and while the view is still wider than the
        // zone's own, except for a sighting zone.
        if (zmin != -1.0f && (w <= zmax || Yes(Cam_Zone::fnb_UsesSighting, alternate)))
        {
            // Zooming in turns the sight toward the point above the target. With zmin 0.4, zmax
            // 1.0 and w 0.7, t is 0.5 and so is the weight; at zmax the weight is 0, at zmin 1.
            // Equal limits would divide by zero, so t is 0 then.
            const float t = zmax == zmin ? 0.0f : (w - zmin) / (zmax - zmin);
            MATH_Vec3Lerp(&sight, &sight, &raised, 1.0f - t);
        }
        fov = w;
    }
    Set(self, mf_FreeCam_FOV, fov);
    Set(self, mv_Cand_ChosenPosition, position);
    // Normalised again because a lerp between two unit vectors comes out shorter than 1.
    Set(self, mv_Cand_ChosenSight, Unit(sight));
    MATH_Vector up{};
    fnv_ComputeZoneUp(me, &up, alternate, sight);
    Set(self, mv_Cand_ChosenUp, up);
    Set(self, mv_FreeCam_LookPoint, lookPoint);
}

void fn_Alternate_TakeZoomMin(ObjRef camera, ObjRef zone)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    // A value of 0 or more is kept, so repeated instant frames do not ask the zone again.
    if (self && Get(self, mf_AltZoomMinFOV) < 0.0f)
    {
        float fov = 0.0f;
        Cam_Zone::fnf_GetZoomMinFOV(zone, &fov);
        Set(self, mf_AltZoomMinFOV, fov);
    }
}

void fno_GetLastChosenAltZone(ObjRef camera, ObjRef* out)
{
    Procedure frame(camera, kModel);
    *out = Get(frame.instance(), mo_LastChosenAltZone);
}

void fnb_IsSubModeAlternate(ObjRef camera, std::int32_t* out)
{
    // Without an instance the answer is 0.
    Procedure frame(camera, kModel);
    *out = frame.instance() && Get(frame.instance(), mi_SubMode) == kSubAlternate ? 1 : 0;
}

} // namespace scripts::Camera
