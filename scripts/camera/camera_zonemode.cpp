/*
 * Computes each step of the zone mode: a candidate position, sight and up are worked out from the
 * current zone and the target, stored in the mv_Cand_ variables, and then handed to the placement
 * routines. The position comes first, because the sight is taken from where the camera finally
 * stands and the up is turned about that sight. Orbit and free look exclude each other; whichever
 * is not in use has its state zeroed. Their angles persist in the camera's variables between
 * steps, so the update routines must run before the values are applied.
 */
#include "scripts/camera/camera_zonemode.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicamera.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vec3.h"
#include "engine/base/vecangle.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/cam_zone_geometry.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_options.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <cmath>

namespace scripts::Camera
{
namespace
{
constexpr const char* kTooClose =
    "Camera::bhv_mode_zone : Target and Camera Positions are too close to determine a Sight";
constexpr const char* kScrewedNorm = "Camera::bhv_mode_zone : Rotations screwed the norm !!!";
constexpr const char* kNotNormalized = "fn_Tmp_Waypoint_ComputePositionAndSight : v_FinalSight not normalized";
constexpr const char* kNoSightTarget =
    "Camera::bhv_mode_zone : Zone don't use sighting but has no target => Using Sighting";
// Radians in one degree: the orbit angle is kept in degrees and converted only when the arm is
// turned.
constexpr float kDegrees = 0.017453f;
constexpr float kOrbitRate = 50.0f;
constexpr float kFreeLookRate = 0.85f;
// Radians from straight down, about 2 and 178 degrees; the margin keeps the turned sight off the
// vertical.
constexpr float kLowestPitch = 0.034906f;
constexpr float kHighestPitch = 3.106634f;
constexpr std::int32_t kZonemodePad = 0;
constexpr std::int32_t kButtons = 16;
constexpr std::int32_t kButtonKeepsFreeLook = 4;
constexpr std::int32_t kButtonResetFreeLook = 10;
constexpr std::int32_t kRelationReversible = 3;
// In a limits vector x is the lowest offset, y the highest, and z a flag that allows the axis when
// it rounds to something other than 0.
constexpr MATH_Vector kNoZoneLimits{-0.9f, 0.9f, 1.0f};

void ZonemodeReportAssert(const char* text)
{
    Diag_Hook(text);
    Diag_Hook(kAssert);
    Diag_Hook(text);
}

void ReportError(const char* text)
{
    Diag_Hook("===> Camera Error : <===");
    Diag_Hook(text);
    Diag_Hook(text);
}

// The upper bound is tested first, so it wins if the bounds are ever the wrong way round.
float Clamped(float value, float lo, float hi)
{
    return value > hi ? hi : value < lo ? lo : value;
}

// The answer starts at 0, so a query that writes nothing counts as a no.
bool ZonemodeAnswer(void (*query)(ObjRef, std::int32_t*), ObjRef subject)
{
    std::int32_t answer = 0;
    query(subject, &answer);
    return answer != 0;
}

// Adds the terms and takes the last vector away; with a position as the last one, the result
// points from that position to the summed point.
MATH_Vector Sum(std::initializer_list<MATH_Vector> terms, const MATH_Vector& minus)
{
    MATH_Vector out{};
    for (const MATH_Vector& t : terms)
    {
        MATH_Vec3AddTo(&out, &t);
    }
    MATH_Vec3SubFrom(&out, &minus);
    return out;
}

// The offset moves toward 0 by the step and stops there.
float SprungBack(float offset, float step)
{
    // With a step of 0.1, 0.3 becomes 0.2 and -0.3 becomes -0.2; with a step of 0.5 both end at
    // exactly 0, which the callers' comparisons with 0 rely on.
    return offset > 0.0f ? std::fmax(offset - step, 0.0f) : offset < 0.0f ? std::fmin(offset + step, 0.0f) : offset;
}

// The sight from the final position F toward the zone's sight point or, when sighting, the target's sight
// point; (1, 0, 0) when the two are too close to give one.
MATH_Vector SightFrom(ObjRef camera, ObjRef zone, ObjRef target, const MATH_Vector& position,
                      const MATH_Vector& targetOffset, bool freeLook)
{
    MATH_Vector sightOffset{};
    Cam_Zone::fnv_GetSightOffset(zone, &sightOffset);
    ObjRef sightTarget = kNoObject;
    Cam_Zone::fno_GetSightTarget(zone, &sightTarget);
    std::int32_t sighting = 0;
    Cam_Zone::fnb_UsesSighting(zone, &sighting);
    MATH_Vector towards{};
    float tolerance = 0.00001f;
    // A zone without sighting and without a sight target is only reported here; it then takes the
    // sighting branch below.
    if (sighting == 0 && sightTarget == kNoObject)
    {
        ZonemodeReportAssert(kNoSightTarget);
    }
    if (sighting == 0 && sightTarget != kNoObject)
    {
        MATH_Vector point{};
        Cam_Zone::fnv_GetSightPoint(zone, &point);
        towards = Sum({point, sightOffset}, position);
        tolerance = 0.01f;
    }
    else
    {
        MATH_Vector point{};
        fnv_GetTargetSightPoint(camera, &point, target);
        towards = Sum({point, targetOffset, sightOffset}, position);
    }
    const float length = MATH_Vec3Length(&towards);
    // Guards the division below. This exit also skips the free look, so the stored offsets are not
    // limited in such a step.
    if (length <= tolerance)
    {
        ReportError(kTooClose);
        return {1.0f, 0.0f, 0.0f};
    }
    MATH_Vector sight{towards.x / length, towards.y / length, towards.z / length};
    if (freeLook)
    {
        fnv_ApplyFreeLook(camera, &sight, sight);
        if (std::fabs(MATH_Vec3Length(&sight) - 1.0f) >= 0.00001f)
        {
            ZonemodeReportAssert(kScrewedNorm);
        }
    }
    return sight;
}
} // namespace

int bhv_mode_zone()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef camera = RefOf(AI_CurObject);
    const bool trace = Get(self, mb_Trace) != 0;
    if (trace)
    {
        Diag_Hook("Camera::bhv_mode_zone");
    }
    AI_Function* selection = camera::FunctionFor(camera::Key::SelectZone);
    // The selection is started on track 3 only when it is not already running there, so a step
    // does not restart it.
    if (!AI_Flow_IsTrackFunction(3, selection) && ZonemodeAnswer(fnb_HasCandidateZone, camera))
    {
        AI_Flow_SwitchTrack(3, selection);
    }
    ObjRef target = kNoObject;
    fno_GetTarget(camera, &target);
    // Without a zone and a target that resolve, or during a cinematic, the mode ends its own track
    // before anything is computed or placed.
    if (!ObjectOf(Get(self, mo_CurrentZone)) || !ObjectOf(target) || ZonemodeAnswer(fnb_IsInCinematic, camera))
    {
        if (trace)
        {
            Diag_Hook("Camera::bhv_mode_zone");
        }
        return StopTrack();
    }
    // Read once at the start, because the flag is cleared at the end of the step.
    const std::int32_t changed = Get(self, mb_ZoneChanged);
    fn_Tmp_Waypoint_ComputePositionAndSight(camera, changed);
    std::int32_t reversed = 0;
    fnb_IsSightReversed(camera, &reversed, Get(self, mv_Cand_ChosenSight));
    // When the new sight points away from the old one during a transition, the blends are dropped
    // and an instant placement is requested. This has to come before the position and sight are
    // applied below.
    if (changed != 0 && ZonemodeAnswer(fnb_IsTransitionBlending, camera) && reversed != 0)
    {
        fn_Blend_StopAll(camera);
        fn_RequestInstantPlacement(camera);
    }
    MATH_Vector applied{};
    fn_ApplyPosition(camera, &applied, Get(self, mv_Cand_ChosenPosition));
    fn_ApplySightAndUp(camera, &applied, Get(self, mv_Cand_ChosenSight), Get(self, mv_Cand_ChosenUp));
    float fov = 0.0f;
    Cam_Zone::fnf_GetEffectiveFOV(Get(self, mo_CurrentZone), &fov);
    Set(self, mf_FreeCam_FOV, fov);
    fn_Blend_FOV(camera, fov);
    fn_SetModeBehavior(camera);
    fn_ClearCut(camera);
    // Cleared only after the step has used the change; the early return above leaves the flag set.
    fn_ClearZoneChange(camera);
    if (trace)
    {
        Diag_Hook("Camera::bhv_mode_zone");
    }
    return kGoOn;
}

void fn_Tmp_Waypoint_ComputePositionAndSight(ObjRef camera, std::int32_t restart)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    const ObjRef zone = Get(self, mo_CurrentZone);
    std::int32_t orbit = 0;
    Cam_Zone::fnb_GetOrbit(zone, &orbit);
    // Free look needs the manager's answer and a zone that does not orbit, since both would use
    // the look stick.
    bool freeLook =
        ZonemodeAnswer(CAM_Manager::fnb_IsZoneModeRequested, camera::Resolved(camera::Key::ManagerObject)) &&
        orbit == 0;
    if (restart != 0)
    {
        // A restart zeroes the orbit angle and free-look offsets before they are used, so nothing
        // carries over from the previous zone.
        fn_ResetBlendWord(me);
        fn_ResetVelocities(me);
    }
    ObjRef target = kNoObject;
    fno_GetTarget(me, &target);
    MATH_Vector targetPoint{};
    fnv_GetTargetPoint(me, &targetPoint, target);
    MATH_Vector targetOffset{};
    // World Z is the fallback, which raises the sight point by one unit when the zone gives no
    // look offset.
    fnv_GetZoneTargetOffset(me, &targetOffset, MATH_ZAxis);
    MATH_Vector waypoint{};
    fnv_GetZoneWaypointOffset(me, &waypoint);

    MATH_Vector position = Sum({targetPoint, waypoint}, MATH_Vector{});
    Cam_Zone::fnv_FollowReference(zone, &position, position);
    // The box is applied after the reference has been followed, so it has the last word on the
    // unturned position. The orbit below turns the result and does not clamp it again.
    Cam_Zone::fnv_ClampToBox(zone, &position, position);
    if (orbit != 0)
    {
        fn_Orbit_Update(me);
        // The arm runs from the target point to the camera. Turning it about world Z keeps its
        // length and height, so the camera circles the target at a constant distance; an angle of
        // 90 gives about 1.5708 radians.
        const MATH_Vector arm =
            TurnedAbout(Sum({position}, targetPoint), MATH_ZAxis, Get(self, mf_Orbit_Angle) * kDegrees);
        position = Sum({targetPoint, arm}, MATH_Vector{});
        freeLook = false;
    }
    else
    {
        fn_ResetBlendWord(me);
    }
    if (freeLook)
    {
        // Must run before the sight is taken, which reads the offsets updated here.
        fn_FreeLook_Update(me);
    }
    else
    {
        fn_ResetVelocities(me);
    }

    const MATH_Vector sight = SightFrom(me, zone, target, position, targetOffset, freeLook);
    // Only reports a short sight; the step carries on with it.
    if (MATH_Vec3Length(&sight) <= 0.95f)
    {
        ZonemodeReportAssert(kNotNormalized);
    }
    Set(self, mv_Cand_ChosenPosition, position);
    Set(self, mv_Cand_ChosenSight, sight);
    MATH_Vector up{};
    fnv_ComputeZoneUp(me, &up, zone, sight);
    Set(self, mv_Cand_ChosenUp, up);
}

void fnv_GetZoneWaypointOffset(ObjRef camera, MATH_Vector* out)
{
    Procedure frame(camera, kModel);
    const ObjRef zone = Get(frame.instance(), mo_CurrentZone);
    ObjRef target = kNoObject;
    fno_GetTarget(frame.self(), &target);
    *out = MATH_Vector{};
    // The offset stays zero unless both zone and target resolve.
    if (ObjectOf(zone) && ObjectOf(target))
    {
        Cam_Zone::fnv_GetWaypointOffset(zone, out);
    }
}

void fnv_GetZoneTargetOffset(ObjRef camera, MATH_Vector* out, MATH_Vector fallback)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef zone = Get(self, mo_CurrentZone);
    *out = fallback;
    if (Get(self, mi_CurrentMode) == kModeZone && ObjectOf(zone))
    {
        Cam_Zone::fnv_GetLookOffset(zone, out);
    }
}

void fnv_ComputeZoneUp(ObjRef camera, MATH_Vector* out, ObjRef zone, MATH_Vector sight)
{
    Procedure frame(camera, kModel);
    float roll = 0.0f;
    // The roll turns world Z about the line of sight; a roll of 0 leaves it as it is. Nothing here
    // makes the result perpendicular to the sight.
    Cam_Zone::fnf_GetRoll(zone, &roll);
    *out = TurnedAbout(MATH_ZAxis, MATH_Vector{-sight.x, -sight.y, -sight.z}, roll);
}

void fn_Orbit_Update(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    float stick = Get(self, mf_LookStickX);
    if (ZonemodeAnswer(fnb_Univ_GetInverseRotation, frame.self()))
    {
        stick = -stick;
    }
    // With the stick at 1, a speed of 1 and a frame of 0.02 seconds, the angle drops by 50 x 0.02
    // = 1 degree.
    const float angle =
        Get(self, mf_Orbit_Angle) - stick * kOrbitRate * Get(self, mf_FreeCam_OrbitSpeed) * Get(self, mf_RealFrameTime);
    const ObjRef zone = Get(self, mo_CurrentZone);
    float lo = 0.0f;
    float hi = 0.0f;
    Cam_Zone::fnf_GetOrbitMin(zone, &lo);
    Cam_Zone::fnf_GetOrbitMax(zone, &hi);
    // The clamped value is what gets stored, so pushing against the end of the range builds up
    // nothing that must be undone later.
    Set(self, mf_Orbit_Angle, Clamped(angle, lo, hi));
}

void fn_FreeLook_Update(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    const ObjRef zone = Get(self, mo_CurrentZone);
    float speed = 1.0f;
    MATH_Vector yawLimits = kNoZoneLimits;
    MATH_Vector pitchLimits = kNoZoneLimits;
    if (ObjectOf(zone))
    {
        Cam_Zone::fnf_GetFreeLookSpeed(zone, &speed);
        Cam_Zone::fnv_GetYawLimits(zone, &yawLimits);
        Cam_Zone::fnv_GetPitchLimits(zone, &pitchLimits);
    }
    const bool yawAllowed = AI_RoundToInt(yawLimits.z) != 0;
    const bool pitchAllowed = AI_RoundToInt(pitchLimits.z) != 0;
    MATH_Vector offsets = Get(self, mv_FreeLook_Offsets);

    // Two flags steer the step: input lets the stick move the offsets, springBack lets them return
    // to 0 when the stick does not move them.
    bool input = true;
    bool springBack = false;
    if (AI_Inp_IsKeyboardMouseActive() != 0)
    {
        std::int32_t noButton = 0;
        fnb_NoButtonHeldExcept(me, &noButton, kButtonKeepsFreeLook);
        // With keyboard and mouse the offsets stay where they are until another button is held or
        // the move stick is active; that sets the hold, which starts the return.
        if (noButton == 0 || Get(self, mb_MoveStickXActive) != 0 || Get(self, mb_MoveStickYActive) != 0)
        {
            input = false;
            Set(self, mb_FreeLook_Held, 1);
        }
    }
    else
    {
        // On a pad the offsets return whenever the look stick is idle, and the reset button zeroes
        // them at once.
        springBack = true;
        if (AI_Inp_IsButtonJustPressed(kZonemodePad, kButtonResetFreeLook) != 0)
        {
            offsets = MATH_Vector{};
            input = false;
        }
    }
    // Tested after the branch above so that a hold set in this step acts immediately. While it
    // lasts, the stick is ignored and the offsets run back to 0.
    if (Get(self, mb_FreeLook_Held) != 0)
    {
        input = false;
        springBack = true;
    }

    // Taken from the stored value, not the local one, so it holds the last step's offsets even
    // when the reset button has just zeroed the local copy.
    Set(self, mv_FreeLook_Previous, Get(self, mv_FreeLook_Offsets));
    float vertical = Get(self, mf_LookStickY);
    if (ZonemodeAnswer(fnb_Univ_GetInverseFreeLook, me))
    {
        vertical = -vertical;
    }
    const float frameTime = Get(self, mf_RealFrameTime);
    const bool yawMoves = Get(self, mb_LookStickXActive) != 0 && yawAllowed;
    const bool pitchMoves = Get(self, mb_LookStickYActive) != 0 && pitchAllowed;
    // One moving axis is enough to enter this branch, so the other keeps its offset instead of
    // springing back.
    if (input && (yawMoves || pitchMoves))
    {
        // The negative factor moves the offsets against the stick: a frame of 0.02 seconds, a
        // speed of 1 and the stick at 1 change the yaw by -0.017.
        const float k = frameTime * -kFreeLookRate * speed;
        if (yawMoves)
        {
            offsets.x = Clamped(offsets.x + k * Get(self, mf_LookStickX), yawLimits.x, yawLimits.y);
        }
        if (pitchMoves)
        {
            offsets.y = Clamped(offsets.y + k * vertical, pitchLimits.x, pitchLimits.y);
        }
    }
    else if (springBack && (offsets.x != 0.0f || offsets.y != 0.0f || offsets.z != 0.0f))
    {
        const float k = frameTime * kFreeLookRate * speed;
        offsets.x = SprungBack(offsets.x, k * Get(self, mf_LookLimitX));
        offsets.y = SprungBack(offsets.y, k * Get(self, mf_LookLimitY));
        // On arrival the previous offsets are set to the same value, so the two no longer differ.
        if (offsets.x == 0.0f && offsets.y == 0.0f)
        {
            Set(self, mv_FreeLook_Previous, offsets);
        }
    }
    Set(self, mv_FreeLook_Offsets, offsets);
    // The hold is released only once the offsets are fully back at 0, which gives the stick
    // control again from the next step.
    if (offsets.x == 0.0f && offsets.y == 0.0f && offsets.z == 0.0f)
    {
        Set(self, mb_FreeLook_Held, 0);
    }
    if (offsets.x != 0.0f || offsets.y != 0.0f)
    {
        Set(self, mb_FreeLookUsed, 1);
    }
}

void fnv_ApplyFreeLook(ObjRef camera, MATH_Vector* out, MATH_Vector sight)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    MATH_Vector offsets = Get(self, mv_FreeLook_Offsets);
    MATH_Vector side{};
    MATH_Vec3Cross(&side, &MATH_ZAxis, &sight);
    // The sight's angle from straight down, positive on the side the pitch turns it away from down.
    const MATH_Vector down{0.0f, 0.0f, -1.0f};
    const float theta = AI_Vec_SignedAngle(&sight, &down, &side);
    // After the turn the sight stands theta - pitch from straight down. With theta 1.5708 and an
    // offset of 1.6 that would be 3.1708, above the highest, so pitch becomes -1.535834 and the
    // offset 1.535834.
    float pitch = -offsets.y;
    if (theta - pitch < kLowestPitch)
    {
        pitch = theta - kLowestPitch;
        offsets.y = -pitch;
    }
    if (theta - pitch > kHighestPitch)
    {
        pitch = theta - kHighestPitch;
        offsets.y = -pitch;
    }
    // The limited pitch is written back, so the stored offset matches the sight shown and the
    // stick takes effect at once when it turns round. The pitch is turned first, about the side of
    // the unturned sight; the yaw about Z then leaves the angle from down unchanged.
    Set(self, mv_FreeLook_Offsets, offsets);
    *out = TurnedAbout(TurnedAbout(sight, side, pitch), MATH_ZAxis, -offsets.x);
}

void fnb_NoButtonHeldExcept(ObjRef, std::int32_t* out, std::int32_t button)
{
    *out = 1;
    for (std::int32_t b = 0; b < kButtons; ++b)
    {
        // A button number of 0 or below excepts nothing, so button 0 itself cannot be the
        // exception.
        if ((button <= 0 || b != button) && AI_Inp_IsButtonDown(kZonemodePad, b) != 0)
        {
            *out = 0;
            return;
        }
    }
}

void fnb_IsSightReversed(ObjRef camera, std::int32_t* out, MATH_Vector sight)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    // A negative dot product means more than 90 degrees between the two: (1, 0, 0) against (-0.1,
    // 0.99, 0) gives -0.1 and counts as reversed, while an exact right angle does not.
    const MATH_Vector before = Get(self, mv_CameraSight);
    *out = Get(self, mi_ZoneRelation) == kRelationReversible && MATH_Vec3Dot(&before, &sight) < 0.0f ? 1 : 0;
}

void fnb_IsTransitionBlending(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    // The type alone is not enough, as it is combined with the question whether a blend is still
    // running.
    const std::int32_t type = Get(frame.instance(), mi_TransitionType);
    *out = ZonemodeAnswer(fnb_IsBlendRunning, frame.self()) && type >= 2 && type <= 5 ? 1 : 0;
}

void fn_ResetVelocities(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mv_FreeLook_Previous, MATH_Vector{});
    Set(self, mv_FreeLook_Offsets, MATH_Vector{});
    Set(self, mb_FreeLook_Held, 0);
}

void fn_ResetBlendWord(ObjRef camera)
{
    Procedure frame(camera, kModel);
    Set(frame.instance(), mf_Orbit_Angle, 0.0f);
}

} // namespace scripts::Camera
