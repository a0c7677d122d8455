/*
 * Moves the camera, one step per frame on track 2, from the pose it had when a transition was
 * requested to a target that is worked out again on each step. The first run after a request
 * stores the start pose; each step then advances a fraction, computes a candidate placement,
 * copies it into the target and places the camera at the blend of both. The request kind, held in
 * the instance, chooses the target, the speed, the effect, the sound and the mode that takes over
 * at the end. The pending flag marks the first step and has to stay set until that step has run.
 */
#include "scripts/camera/camera_transition.h"
#include "scripts/camera/camera_alternate.h"
#include "scripts/camera/camera_driven.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_sound.h"

#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/ai/natives/aiview.h"
#include "engine/base/vec3.h"
#include "scripts/camera/cam_inserttrigger.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/cam_zone_geometry.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_freecam.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_zoneeffects.h"
#include "scripts/camera/camera_zonemode.h"
#include "scripts/camera/cinematic.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <cmath>
#include <initializer_list>

namespace scripts::Camera
{
namespace
{
using namespace trans;

constexpr std::int32_t kTransitionFreeCamZone = 4;
constexpr std::int32_t kSubModeAlternate = 2;
constexpr float kTransitionHeadHeight = 1.5f;
constexpr float kEyeHeight = 1.4f;
// Distance from the head point within which the camera counts as being inside the main actor's
// head.
constexpr float kNearHead = 0.75f;
// A first step that starts closer to the target than this counts as no real move: it sets no post
// effect and plays its sound with the other value.
constexpr float kNearTarget = 0.2f;
constexpr float kEyeFOV = 1.5f;

bool IsOneOf(std::int32_t kind, std::initializer_list<std::int32_t> kinds)
{
    for (const std::int32_t k : kinds)
    {
        if (k == kind)
        {
            return true;
        }
    }
    return false;
}

// The answer starts at 0, so a query that writes nothing counts as no.
bool Answer(void (*query)(ObjRef, std::int32_t*), ObjRef subject)
{
    std::int32_t answer = 0;
    query(subject, &answer);
    return answer != 0;
}

MATH_Vector Position(OBJ_GameObject* object)
{
    MATH_Vector at{};
    AI_Obj_GetPosition(object, &at);
    return at;
}

float ZoneFOV(ObjRef zone)
{
    float fov = 0.0f;
    Cam_Zone::fnf_GetEffectiveFOV(zone, &fov);
    return fov;
}

// The candidate fields are scratch space shared by the placement functions, so this has to run
// right after the one whose result is wanted. The field of view comes separately because its
// source differs by kind.
void TakeChosen(AI_Instance* self, float fov)
{
    Set(self, mv_Trans_TargetPosition, Get(self, mv_Cand_ChosenPosition));
    Set(self, mv_Trans_TargetSight, Get(self, mv_Cand_ChosenSight));
    Set(self, mv_Trans_TargetUp, Get(self, mv_Cand_ChosenUp));
    Set(self, mf_Trans_TargetFOV, fov);
}

// The target placement of the kind, computed again every frame; kinds without one keep the last.
void ComputeTarget(ObjRef camera, AI_Instance* self, std::int32_t kind, bool freeZone, bool first)
{
    const ObjRef zone = Get(self, mo_CurrentZone);
    if (freeZone &&
        IsOneOf(kind, {kFromFreeLook, kRecentre, kInsertToFreeCam, kFromLinked, kToFreeCam, kFromLinkedRecentre}))
    {
        // Asked for on the first step only, and ahead of the free camera computation of that same
        // step.
        if (kind == kInsertToFreeCam && first)
        {
            Set(self, mb_OverrideAsked, 1);
        }
        fn_FreeCam_ComputePosition(camera, first ? 1 : 0);
        TakeChosen(self, ZoneFOV(zone));
    }
    else if (IsOneOf(kind, {kToAlternate, kFreeLookToAlternate}))
    {
        fn_Tmp_Alternate_ComputePositionAndSight(camera, 1);
        // Read after the placement call. Without an alternate object the field of view of the
        // current zone is used instead.
        const ObjRef alternate = Get(self, mo_CurrentAltZone);
        TakeChosen(self, ZoneFOV(ObjectOf(alternate) ? alternate : zone));
    }
    else if (!freeZone && IsOneOf(kind, {kFromLinkedToZone, kInsertToWaypoint, kFromFreeLookToZone}))
    {
        fn_Tmp_Waypoint_ComputePositionAndSight(camera, 1);
        TakeChosen(self, ZoneFOV(zone));
    }
    else if (IsOneOf(kind, {kToFreeLook, kZoneToFreeLook}))
    {
        fn_Tmp_Actor_ComputePositionAndSight(camera);
        // fn_Tmp_Actor_ComputePositionAndSight and fn_Tmp_Object_ComputePositionAndSight leave
        // their field of view in mf_FreeCam_FOV, so it can be read only after they have run.
        TakeChosen(self, Get(self, mf_FreeCam_FOV));
    }
    else if (kind == kInsert)
    {
        fn_Tmp_Object_ComputePositionAndSight(camera);
        TakeChosen(self, Get(self, mf_FreeCam_FOV));
    }
}

// The main actor hides as the camera enters his head and shows again as it leaves.
void ShowOrHideMainActor(ObjRef camera, AI_Instance* self, std::int32_t kind, MATH_Vector position)
{
    MATH_Vector head = Get(self, mv_TargetPoint);
    head.z += kTransitionHeadHeight;
    const float distance = MATH_Vec3Distance(&position, &head);
    const bool late = Get(self, mf_Trans_Fraction) > 0.9f;
    if (IsOneOf(kind, {kToFreeLook, kZoneToFreeLook}) && (distance < kNearHead || late))
    {
        fn_MainActor_Show(camera, 0);
    }
    else if (IsOneOf(kind, {kFromFreeLook, kFreeLookToAlternate, kFromFreeLookToZone}) &&
             (distance >= kNearHead || late))
    {
        fn_MainActor_Show(camera, 1);
    }
}

// With the fraction at 1 the blend later in the same step lands on the target and the step reports
// done, so a cut takes a single step.
void CutToTarget(ObjRef camera, AI_Instance* self)
{
    Set(self, mf_Trans_Fraction, 1.0f);
    fn_RequestInstantPlacement(camera);
}

// The insert trigger learns that its insert's camera cut, or was blocked on its way to a zone.
void TellInsertTrigger(AI_Instance* self, std::int32_t kind)
{
    const ObjRef trigger = Get(self, mo_InsertTrigger);
    if (!ObjectOf(trigger))
    {
        return;
    }
    if (kind == kInsert)
    {
        Cam_InsertTrigger::fn_OnCameraCut(trigger);
    }
    else if (IsOneOf(kind, {kInsertToZone, kInsertToWaypoint, kInsertToFreeCam}))
    {
        Cam_InsertTrigger::fn_OnCameraBlocked(trigger);
        // The request is written again after the callback, so the running kind stands whatever the
        // trigger did to it. The rest of the step and the hand-over depend on it.
        Set(self, mi_Trans_Request, kind);
    }
}

// Track 2 after the last step, by kind; kinds that lead nowhere keep the transition's track.
void HandOn(ObjRef camera, AI_Instance* self, std::int32_t kind)
{
    using camera::Key;
    // Needed for cuts. A cut on the first step passes ShowOrHideMainActor while the fraction is
    // still small and the camera may still be in the head, so the actor would otherwise stay
    // hidden.
    if (IsOneOf(kind, {kFromFreeLook, kFreeLookToAlternate, kFromFreeLookToZone}))
    {
        fn_MainActor_Show(camera, 1);
    }
    Set(self, mi_Trans_Request, kNone);
    // Count serves as "no next mode"; track 2 is switched only when a branch below replaces it.
    Key next = Key::Count;
    if (IsOneOf(kind, {kFromFreeLook, kRecentre, kInsertToFreeCam, kFromLinked, kToFreeCam, kFromLinkedRecentre}))
    {
        Set(self, mb_FreeCam_Continue, 1);
        next = Key::ModeFreeCam;
    }
    else if (IsOneOf(kind, {kToFreeLook, kZoneToFreeLook}))
    {
        Set(self, mf_AltZoomMinFOV, -1.0f);
        fn_MainActor_Show(camera, 0);
        next = Key::ModeFreeLook;
    }
    else if (IsOneOf(kind, {kToAlternate, kFreeLookToAlternate}))
    {
        Set(self, mf_AltZoomMinFOV, -1.0f);
        fn_Alternate_TakeZoomMin(camera, Get(self, mo_CurrentAltZone));
        next = Key::ModeAlternate;
    }
    else if (kind == kInsert)
    {
        next = Answer(fnb_IsANornalInsertRunning, camera) ? Key::ModeZone : Key::ModeFixed;
    }
    else if (IsOneOf(kind, {kFromLinkedToZone, kInsertToWaypoint, kFromFreeLookToZone}))
    {
        next = Key::ModeZone;
    }
    if (next != Key::Count)
    {
        AI_Flow_SwitchTrack(2, camera::FunctionFor(next));
    }
}
} // namespace

// Start values are captured on the first run only; the later runs just advance. The stored request
// is read again after each stage that may rewrite it.
int bhv_mode_transition()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* object = AI_CurObject;
    const ObjRef camera = RefOf(object);
    // In a cinematic or without a zone no step is made, and this function leaves the request and
    // its pending flag untouched.
    if (Answer(fnb_IsInCinematic, camera) || !ObjectOf(Get(self, mo_CurrentZone)))
    {
        fn_SetSubMode(camera, 0);
        return kGoOn;
    }
    fn_Blend_StopAll(camera);
    if (Answer(fnb_IsSlowMotionOn, camera))
    {
        fn_SlowMotion_Stop(camera);
    }
    std::int32_t withSound = 1;
    if (Get(self, mb_Trans_RequestPending) != 0)
    {
        // Everything the blend starts from is frozen here. The steps that follow move the camera,
        // so reading its pose again later would make the start drift along with it.
        Set(self, mf_Trans_Fraction, 0.0f);
        Set(self, mv_Trans_FromPosition, Position(object));
        Set(self, mv_Trans_FromSight, Get(self, mv_LastSight));
        MATH_Vector axisX{};
        AI_Obj_GetAxisX(object, &axisX);
        Set(self, mv_Trans_FromAxisX, axisX);
        Set(self, mf_Trans_FromFOV, AI_View_GetFieldOfView(0));
        Set(self, mv_Trans_FromUp, Get(self, mv_LastUp));
        const std::int32_t kind = Get(self, mi_Trans_Request);
        // An insert that ends while the camera is in the alternate sub-mode goes back to the
        // alternate instead of the zone, and does so without the transition sound.
        if ((kind == kInsertToZone || kind == kInsertToWaypoint) && Get(self, mi_SubMode) == kSubModeAlternate)
        {
            fn_Alternate_EnterFromZone(camera);
            Set(self, mi_Trans_Request, kToAlternate);
            withSound = 0;
        }
        fn_ResetVelocities(camera);
        fn_ResetBlendWord(camera);
        // The fraction is already full, so the first step is also the last and puts the camera at
        // its target at once.
        if (kind == kFromLinkedToZone && Get(self, mb_JumpBelowStart) != 0)
        {
            Set(self, mf_Trans_Fraction, 1.0f);
        }
        // Reads the stored request and not the local kind, because the insert case above may just
        // have turned it into kToAlternate.
        if (IsOneOf(Get(self, mi_Trans_Request), {kToAlternate, kFreeLookToAlternate}))
        {
            Set(self, mf_AltZoomMinFOV, -1.0f);
        }
    }
    float speed = 1.0f;
    fnf_Transition_GetSpeed(camera, &speed);
    std::int32_t done = 0;
    fn_Transition_Step(camera, &done, speed, withSound);
    if (done != 0)
    {
        // Read again after the step, which turns kInsertToZone into kInsertToWaypoint or
        // kInsertToFreeCam; HandOn has a next mode for those two but none for kInsertToZone.
        const std::int32_t kind = Get(self, mi_Trans_Request);
        if (IsOneOf(kind, {kToAlternate, kFreeLookToAlternate}) && Get(self, mf_AltStartTime) > 0.0f)
        {
            float now = 0.0f;
            fnf_GetPlayTime(camera, &now);
            // Sets the start time to 1 before the present, so a play time of 120 gives 119 and the
            // time elapsed since the start reads 1 at the hand-over.
            Set(self, mf_AltStartTime, now - 1.0f);
        }
        HandOn(camera, self, kind);
        fn_Transition_End(camera);
    }
    // Cleared only after the step, which reads the flag to know that it is the first.
    Set(self, mb_Trans_RequestPending, 0);
    return kGoOn;
}

// The order matters: advance the fraction, settle the kind, compute the target, decide on a cut,
// and only then read the start, target and fraction for the blend. Without an instance it does
// nothing and done stays 0.
void fn_Transition_Step(ObjRef camera, std::int32_t* done, float speed, std::int32_t withSound)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *done = 0;
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    const bool first = Get(self, mb_Trans_RequestPending) != 0;
    if (first)
    {
        fn_RequestInstantPlacement(me);
    }
    std::int32_t zoneType = 0;
    Cam_Zone::fni_GetZoneType(Get(self, mo_CurrentZone), &zoneType);
    const bool freeZone = zoneType == kTransitionFreeCamZone;
    // A frame time of 0.02 at speed 1.5 adds 0.06, so the 17th step passes 1 and is clamped. The
    // clamp gives exactly 1, which the equality test for done at the end relies on.
    Set(self, mf_Trans_Fraction,
        MATH_FMin(1.0f, Get(self, mf_Trans_Fraction) + 2.0f * Get(self, mf_RealFrameTime) * speed));
    // Settled before the kind is read, so the target, the cut test and the hand-over work with a
    // kind that names a real destination.
    if (Get(self, mi_Trans_Request) == kInsertToZone)
    {
        Set(self, mi_Trans_Request, freeZone ? kInsertToFreeCam : kInsertToWaypoint);
    }
    const std::int32_t kind = Get(self, mi_Trans_Request);
    Set(self, mv_Trans_TargetUp, MATH_ZAxis);
    const MATH_Vector here = Position(frame.object());
    ShowOrHideMainActor(me, self, kind, here);
    ComputeTarget(me, self, kind, freeZone, first);

    // Both sights are made unit length so that their dot product is the cosine of the turn; the
    // cut test here and the effect value both depend on that.
    const MATH_Vector targetSight = Unit(Get(self, mv_Trans_TargetSight));
    Set(self, mv_Trans_TargetSight, targetSight);
    Set(self, mv_Trans_FromSight, Unit(Get(self, mv_Trans_FromSight)));
    const MATH_Vector fromSight = Get(self, mv_Trans_FromSight);
    bool cut = false;
    // A negative product means the sight would turn by more than 90 degrees. It is tested on the
    // first step only, since the start sight is fixed from then on.
    if (first && MATH_Vec3Dot(&targetSight, &fromSight) < 0.0f)
    {
        if (IsOneOf(kind, {kToAlternate, kFromLinkedToZone, kFreeLookToAlternate, kFromLinked, kFromLinkedRecentre}))
        {
            // The start moves to one unit behind the main actor along the new sight and one unit
            // up, already looking the right way. With the actor at (0,0,0) and a target sight of
            // (0,1,0) it is (0,-1,1), so the sight no longer swings round during the blend.
            MATH_Vector behind = Get(self, mv_MainActorPosition);
            MATH_Vec3SubFrom(&behind, &targetSight);
            behind.z += 1.0f;
            Set(self, mv_Trans_FromPosition, behind);
            Set(self, mv_Trans_FromSight, targetSight);
        }
        else if (kind == kInsert)
        {
            cut = true;
            CutToTarget(me, self);
            TellInsertTrigger(self, kind);
        }
    }
    // Read after the block above, which may have replaced the start position; the ray below has to
    // follow the path really taken.
    const MATH_Vector from = Get(self, mv_Trans_FromPosition);
    const MATH_Vector target = Get(self, mv_Trans_TargetPosition);
    if (first && IsOneOf(kind, {kToFreeLook, kToAlternate, kInsert, kInsertToZone, kFromLinkedToZone, kInsertToWaypoint,
                                kInsertToFreeCam, kFreeLookToAlternate, kFromLinked, kFromLinkedRecentre}))
    {
        MATH_Vector way{};
        MATH_Vec3Sub(&way, &target, &from);
        // A hit anywhere between start and target turns the move into a cut, so the camera is not
        // drawn through what lies in the way.
        if (AI_Col_RayCast(frame.object(), from, way, -1, 0, 0, 1))
        {
            cut = true;
            CutToTarget(me, self);
            TellInsertTrigger(self, kind);
        }
    }
    // Read this late because a cut in this step has raised the fraction to 1.
    const float f = Get(self, mf_Trans_Fraction);
    MATH_Vector sight = Lerp(Get(self, mv_Trans_FromSight), targetSight, f);
    const MATH_Vector position = Lerp(from, target, f);
    MATH_Vector up = Lerp(Get(self, mv_Trans_FromUp), Get(self, mv_Trans_TargetUp), f);

    if (first)
    {
        std::int32_t allowed = 1;
        std::int32_t timed = 0;
        fnb_Transition_IsTimed(me, &timed);
        if (cut || MATH_Vec3Distance(&here, &target) < kNearTarget)
        {
            // Passed on to the sound only; the effect is left out by taking this branch.
            allowed = 0;
        }
        else if (timed == 0 || Get(self, mb_Trans_EffectAlways) != 0)
        {
            float strength = 0.0f;
            fnf_Transition_GetEffectValue(me, &strength);
            fn_PostEffect_Set(me, 1, strength);
        }
        if (withSound != 0)
        {
            fn_Transition_PlaySound(me, allowed);
        }
    }
    if (Get(self, mb_InstantPlacement) != 0)
    {
        MATH_Vector placed{};
        fn_TeleportTo(me, &placed, position);
    }
    else
    {
        fn_SetPosition(me, position);
    }
    fn_ClearCut(me);
    fn_SetSightAndUp(me, &sight, &up);
    const float fromFOV = Get(self, mf_Trans_FromFOV);
    fn_SetFOV(me, fromFOV + (Get(self, mf_Trans_TargetFOV) - fromFOV) * f);
    *done = f == 1.0f ? 1 : 0;
}

// The step adds twice the frame time multiplied by this speed, so 1 takes 0.5 of frame time in
// all, 1.5 a third and 2 a quarter. A timed kind gets 1 / (2 * duration) to cancel the factor: a
// duration of 2 gives 0.25, and the fraction is full after 2. A duration of 0 takes speed 2
// instead of dividing by zero.
void fnf_Transition_GetSpeed(ObjRef camera, float* out)
{
    Procedure frame(camera, kModel);
    const std::int32_t kind = Get(frame.instance(), mi_Trans_Request);
    std::int32_t timed = 0;
    fnb_Transition_IsTimed(frame.self(), &timed);
    if (timed != 0)
    {
        const float duration = Get(frame.instance(), mf_Trans_Duration);
        *out = duration == 0.0f ? 2.0f : 1.0f / (2.0f * duration);
    }
    else if (kind == kZoneToFreeLook)
    {
        *out = 2.0f;
    }
    else if (IsOneOf(kind, {kToFreeLook, kToAlternate, kFromLinkedToZone, kRecentre, kFreeLookToAlternate, kFromLinked,
                            kToFreeCam, kFromLinkedRecentre}))
    {
        *out = 1.5f;
    }
    else
    {
        *out = 1.0f;
    }
}

void fn_Transition_End(ObjRef camera)
{
    Procedure frame(camera, kModel);
    fn_PostEffect_Set(frame.self(), 0, -1.0f);
    Set(frame.instance(), mi_Trans_Request, kNone);
    Set(frame.instance(), mb_Trans_RequestPending, 0);
}

namespace
{
// Shared body of the queries below. None of their lists holds kNone, so they all answer 0 once a
// transition has ended.
void KindIsOneOf(ObjRef camera, std::int32_t* out, std::initializer_list<std::int32_t> kinds)
{
    Procedure frame(camera, kModel);
    *out = IsOneOf(Get(frame.instance(), mi_Trans_Request), kinds) ? 1 : 0;
}
} // namespace

void fnb_Transition_IsToFreeLook(ObjRef camera, std::int32_t* out)
{
    KindIsOneOf(camera, out, {kToFreeLook, kZoneToFreeLook});
}

void fnb_Transition_IsToAlternate(ObjRef camera, std::int32_t* out)
{
    KindIsOneOf(camera, out, {kToAlternate, kFreeLookToAlternate});
}

void fnb_Transition_IsInsert(ObjRef camera, std::int32_t* out)
{
    KindIsOneOf(camera, out, {kInsert});
}

// These are the kinds whose speed comes from mf_Trans_Duration. kInsertToZone is listed with the
// two kinds it can become, because the speed is asked for before the step settles it.
void fnb_Transition_IsTimed(ObjRef camera, std::int32_t* out)
{
    KindIsOneOf(camera, out, {kInsert, kInsertToZone, kInsertToWaypoint, kInsertToFreeCam});
}

// The timed kinds without kInsert: the ways back from an insert, not the way into it.
void fnb_Transition_IsInsertTarget(ObjRef camera, std::int32_t* out)
{
    KindIsOneOf(camera, out, {kInsertToZone, kInsertToWaypoint, kInsertToFreeCam});
}

void fnb_Transition_IsRecentre(ObjRef camera, std::int32_t* out)
{
    KindIsOneOf(camera, out, {kRecentre, kToFreeCam, kFromLinkedRecentre});
}

void fnb_IsPlacementKindGroupA(ObjRef camera, std::int32_t* out)
{
    KindIsOneOf(camera, out,
                {kToFreeLook, kToAlternate, kFromLinkedToZone, kFreeLookToAlternate, kFromLinked, kFromLinkedRecentre});
}

// The same kinds for which the main actor is shown again on leaving his head. kFreeLookToAlternate
// belongs to group A as well, so the groups overlap.
void fnb_IsPlacementKindGroupB(ObjRef camera, std::int32_t* out)
{
    KindIsOneOf(camera, out, {kFromFreeLook, kFreeLookToAlternate, kFromFreeLookToZone});
}

// Group A without the two kinds that lead to an alternate.
void fnb_IsPlacementKindGroupC(ObjRef camera, std::int32_t* out)
{
    KindIsOneOf(camera, out, {kToFreeLook, kFromLinkedToZone, kFromLinked, kFromLinkedRecentre});
}

// Needs both sights at unit length. A product of 0.9 is a turn of 0.1 and gives 0.5 or 0.8 by
// kind; 0.7 is a turn of 0.3 and gives -1. The limit of 0.2 lies at about 37 degrees.
void fnf_Transition_GetEffectValue(ObjRef camera, float* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const MATH_Vector from = Get(self, mv_Trans_FromSight);
    const MATH_Vector to = Get(self, mv_Trans_TargetSight);
    const float turn = 1.0f - std::fabs(MATH_Vec3Dot(&from, &to));
    const std::int32_t kind = Get(self, mi_Trans_Request);
    if (IsOneOf(kind, {kRecentre, kToFreeCam}) || turn > 0.2f)
    {
        *out = -1.0f;
    }
    else
    {
        *out = IsOneOf(kind, {kFromFreeLook, kToFreeLook, kZoneToFreeLook}) ? 0.5f : 0.8f;
    }
}

// The insert kinds match no branch and stay silent. The recentring branch passes a fixed 0.7 and
// ignores whether the step was a cut.
void fn_Transition_PlaySound(ObjRef camera, std::int32_t allowed)
{
    Procedure frame(camera, kModel);
    const ObjRef me = frame.self();
    const std::int32_t kind = Get(frame.instance(), mi_Trans_Request);
    const float value = allowed != 0 ? -1.0f : 0.5f;
    if (IsOneOf(kind, {kToAlternate, kFreeLookToAlternate}))
    {
        fn_Sound_Play(me, 2, value);
    }
    else if (IsOneOf(kind, {kToFreeLook, kZoneToFreeLook}))
    {
        fn_Sound_Play(me, 4, value);
    }
    else if (IsOneOf(kind, {kFromLinkedToZone, kFromLinked, kFromLinkedRecentre}))
    {
        fn_Sound_Play(me, 1, value);
    }
    else if (IsOneOf(kind, {kFromFreeLook, kFromFreeLookToZone}))
    {
        fn_Sound_Play(me, 3, value);
    }
    else if (IsOneOf(kind, {kRecentre, kToFreeCam}))
    {
        fn_Sound_Play(me, 2, 0.7f);
    }
}

// Position and sight follow the main actor on each call, so the target moves with him during the
// transition. The eyes lie 0.1 below the head point of ShowOrHideMainActor, so a camera that
// arrives is well within its 0.75.
void fn_Tmp_Actor_ComputePositionAndSight(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mv_Cand_ChosenUp, MATH_ZAxis);
    Set(self, mf_FreeCam_FOV, kEyeFOV);
    MATH_Vector eyes = Get(self, mv_TargetPoint);
    eyes.z += kEyeHeight;
    Set(self, mv_Cand_ChosenPosition, eyes);
    MATH_Vector sight{};
    AI_Obj_GetSight(ObjectOf(kMainActor), &sight);
    Set(self, mv_Cand_ChosenSight, sight);
}

void fn_Tmp_Object_ComputePositionAndSight(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef override = Get(self, mo_OverrideObject);
    OBJ_GameObject* object = ObjectOf(override);
    const MATH_Vector position = Position(object);
    Set(self, mv_Cand_ChosenPosition, position);
    // A zone has a point to look at instead of a sight, so the direction is derived: sight point
    // plus offset minus position. Position (0,0,2), point (0,4,1) and offset (0,0,1) give (0,4,0),
    // thus (0,1,0). The offset is that of the current zone, not of the override.
    if (IsOfModel(InstanceOf(override), Cam_Zone::kModel))
    {
        MATH_Vector sightPoint{};
        Cam_Zone::fnv_GetSightPoint(override, &sightPoint);
        MATH_Vector offset{};
        Cam_Zone::fnv_GetSightOffset(Get(self, mo_CurrentZone), &offset);
        MATH_Vec3AddTo(&sightPoint, &offset);
        MATH_Vec3SubFrom(&sightPoint, &position);
        const MATH_Vector sight = Unit(sightPoint);
        Set(self, mv_Cand_ChosenSight, sight);
        MATH_Vector up{};
        fnv_ComputeZoneUp(frame.self(), &up, override, sight);
        Set(self, mv_Cand_ChosenUp, up);
        Set(self, mf_FreeCam_FOV, Get(InstanceOf(override), Cam_Zone::mf_FOV));
        return;
    }
    // Any other object is looked along as it stands; its own vertical axis becomes the up vector,
    // so a tilt of the object carries over to the camera.
    MATH_Vector sight{};
    AI_Obj_GetSight(object, &sight);
    Set(self, mv_Cand_ChosenSight, sight);
    MATH_Vector up{};
    AI_Obj_GetWorldAxisZ(object, &up);
    Set(self, mv_Cand_ChosenUp, up);
    float fov = 0.0f;
    Cinematic::fnf_GetFieldOfView(override, &fov);
    Set(self, mf_FreeCam_FOV, fov);
}

void fnv_GetLastSight(ObjRef camera, MATH_Vector* out)
{
    Procedure frame(camera, kModel);
    *out = Get(frame.instance(), mv_LastSight);
}

} // namespace scripts::Camera
