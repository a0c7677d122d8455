/*
 * Keeps the camera on a circle around an aim point, which is the target point plus the zone's
 * offset. Each run of the behaviour computes a candidate into the FreeCam and Cand variables,
 * copies it into the Prev and Wanted ones, then moves and turns the camera. The next run trails
 * from those copies, so the position must be computed before they are overwritten. A zone change,
 * a forced waypoint or an instant placement asks for a fresh placement instead.
 */
#include "scripts/camera/camera_follow.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_options.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/camera/camera_zonemode.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
constexpr float kBaseDistance = 8.0f;
// Offsets are added to kBaseDistance, so a clamped offset gives a horizontal distance from 1.5 to
// 10; a fresh placement starts at 8 - 2.25 = 5.75.
constexpr float kMinOffset = -6.5f;
constexpr float kMaxOffset = 2.0f;
constexpr float kFreshOffset = -2.25f;
constexpr float kZoomRate = 5.0f;
constexpr float kHeightFactor = 0.3f;
constexpr float kFollowFOV = 1.4f;
constexpr std::int32_t kFollowSubMode = 3;
constexpr std::int32_t kKeepDirection = 22;

// The upper bound is tested first, as the zoom always was.
float ClampOffset(float h)
{
    return h > kMaxOffset ? kMaxOffset : h < kMinOffset ? kMinOffset : h;
}

MATH_Vector FollowPositionOf(OBJ_GameObject* object)
{
    MATH_Vector at{};
    AI_Obj_GetPosition(object, &at);
    return at;
}

// The horizontal direction from the aim point of a fresh placement.
MATH_Vector FreshDirection(AI_Instance* self, OBJ_GameObject* camera, const MATH_Vector& aim)
{
    if (Get(self, mb_ExternallyDriven) != 0)
    {
        // The stored planar position has the height of its own aim, so this difference is already
        // horizontal.
        return COL_Sub(Get(self, mv_PrevPlanarPosition), Get(self, mv_PrevTarget));
    }
    const MATH_Vector behind = COL_Mul(Get(self, mv_MainActorSight), -1.0f);
    switch (Get(self, mi_Trans_Request))
    {
    case 3:
    case 16:
    case 102:
        return behind;
    case kKeepDirection:
        return COL_Sub(FollowPositionOf(camera), aim);
    default:
        return Get(self, mo_PreviousZone) != kNoObject ? COL_Sub(FollowPositionOf(camera), aim) : behind;
    }
}
} // namespace

void fn_Tmp_Follow_ComputePosition(ObjRef camera, std::int32_t restart)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    Set(self, mf_FreeCam_FOV, kFollowFOV);
    MATH_Vector offset{};
    fnv_GetZoneTargetOffset(me, &offset, vec::kUp);
    ObjRef target = kNoObject;
    fno_GetTarget(me, &target);
    MATH_Vector point{};
    fnv_GetTargetPoint(me, &point, target);
    const MATH_Vector aim = COL_Add(point, offset);
    float length = 0.0f;
    MATH_Vector d{};
    if (restart != 0)
    {
        // The stored distance includes the base, which is taken off before clamping: 12 leaves 4,
        // clamped to 2, for a length of 10.
        const float h = Get(self, mb_ExternallyDriven) != 0
                            ? ClampOffset(Get(self, mf_PrevHorizDistance) - kBaseDistance)
                            : kFreshOffset;
        Set(self, mf_FreeCam_Distance, h);
        length = kBaseDistance + h;
        d = ScaledTo(Flat(FreshDirection(self, frame.object(), aim)), length);
        Set(self, mb_FreeCam_Placed, 1);
    }
    else
    {
        const MATH_Vector previous = Get(self, mv_PrevTarget);
        d = Flat(COL_Sub(FollowPositionOf(frame.object()), previous));
        float h = Get(self, mf_FreeCam_Distance);
        const float dt = Get(self, mf_RealFrameTime);
        if (Get(self, mb_LookStickYActive) != 0)
        {
            h = ClampOffset(h + dt * kZoomRate * Get(self, mf_LookStickY));
            Set(self, mf_FreeCam_Distance, h);
        }
        length = kBaseDistance + h;
        if (Get(self, mb_LookStickXActive) != 0)
        {
            MATH_Vector axisX{};
            AI_Obj_GetAxisX(frame.object(), &axisX);
            const float sign = vec::Yes(fnb_Univ_GetInverseRotation, me) ? -1.0f : 1.0f;
            // The turn is a step along the camera's X axis added to a unit direction, so a small
            // step is close to an angle in radians.
            const float turn = 2.0f * Get(self, mf_FreeCam_OrbitSpeed) * dt * Get(self, mf_LookStickX) * sign;
            d = COL_Add(Unit(d), COL_Mul(axisX, turn));
        }
        d = ScaledTo(d, length);
        // Taking off the aim's movement leaves the camera at its old spot, and the rescale pulls
        // it towards the new aim. With length 6 and d (-6, 0), an aim moving 1 along x gives (-7,
        // 0), then (-6, 0): the camera trails by 1. A sideways move swings the direction instead.
        d.x -= aim.x - previous.x;
        d.y -= aim.y - previous.y;
        d = ScaledTo(d, length);
    }
    const MATH_Vector p = COL_Add(aim, d);
    Set(self, mf_FreeCam_OutHorizDistance, length);
    // The height grows with the distance, 3 at a length of 10, so zooming does not change the
    // pitch.
    Set(self, mv_Cand_ChosenPosition, vec::Raised(p, kHeightFactor * length));
    Set(self, mv_FreeCam_OutPlanarPosition, MATH_Vector{p.x, p.y, aim.z});
    Set(self, mv_FreeCam_OutTarget, aim);
    Set(self, mv_FreeCam_OutTargetOffset, offset);
}

int bhv_mode_follow()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    AI_Function* selection = camera::FunctionFor(camera::Key::SelectZone);
    if (!AI_Flow_IsTrackFunction(3, selection) && vec::Yes(fnb_HasCandidateZone, me))
    {
        AI_Flow_SwitchTrack(3, selection);
    }
    ObjRef target = kNoObject;
    fno_GetTarget(me, &target);
    if (!ObjectOf(target) || vec::Yes(fnb_IsInCinematic, me))
    {
        return StopTrack();
    }
    fn_SetSubMode(me, kFollowSubMode);
    // A zone change restarts the placement but is no jump: the camera then goes through
    // fn_SetPosition, not the teleport.
    const bool jump = Get(self, mb_WaypointForced) != 0 || Get(self, mb_InstantPlacement) != 0;
    fn_Tmp_Follow_ComputePosition(me, jump || Get(self, mb_ZoneChanged) != 0 ? 1 : 0);
    Set(self, mv_PrevPlanarPosition, Get(self, mv_FreeCam_OutPlanarPosition));
    Set(self, mf_PrevHorizDistance, Get(self, mf_FreeCam_OutHorizDistance));
    Set(self, mv_WantedPosition, Get(self, mv_Cand_ChosenPosition));
    Set(self, mv_PrevTarget, Get(self, mv_FreeCam_OutTarget));
    Set(self, mv_PrevTargetOffset, Get(self, mv_FreeCam_OutTargetOffset));
    fn_Blend_FOV(me, Get(self, mf_FreeCam_FOV));
    if (jump)
    {
        MATH_Vector reached{};
        fn_TeleportTo(me, &reached, Get(self, mv_WantedPosition));
    }
    else
    {
        fn_SetPosition(me, Get(self, mv_WantedPosition));
    }
    // Taken after the move, from where the camera object now stands, so it looks at the target
    // even if the wanted position was not reached.
    MATH_Vector sight = Unit(COL_Sub(Get(self, mv_FreeCam_OutTarget), FollowPositionOf(frame.object())));
    MATH_Vector up = vec::kUp;
    fn_SetSightAndUp(me, &sight, &up);
    fn_ClearCut(me);
    Set(self, mb_WaypointForced, 0);
    fn_ClearZoneChange(me);
    return kGoOn;
}

} // namespace scripts::Camera
