/*
 * Turns the look sticks into a first-person view and places the camera there. The behaviour first
 * has the position, sight and up computed into the mv_Cand_ fields, then applies them, with the
 * sight brought to unit length. Yaw and pitch add up across frames in mf_FreeLook_Yaw and
 * mf_FreeLook_Pitch, so the view holds when the sticks rest.
 */
#include "scripts/camera/camera_freelook.h"

#include "engine/ai/aiscript.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_options.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_transition.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
constexpr float kMaxTurnInput = 5.0f;
constexpr float kTurnRate = 1.25f;
constexpr float kMaxPitch = 1.0471981f;
constexpr float kLookFOV = 1.5f;
// The eye point stands a little ahead of the head so that the near plane clears the face.
constexpr float kAhead = 0.1f;
} // namespace

void fn_Tmp_FreeLook_ComputePositionAndSight(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    fn_Tmp_Actor_ComputePositionAndSight(me);
    // Read right after the actor's own computation has refreshed them. Starting from last frame's
    // result would apply the summed angles again and again.
    const MATH_Vector base = Get(self, mv_Cand_ChosenPosition);
    const MATH_Vector baseSight = Get(self, mv_Cand_ChosenSight);
    const bool xActive = Get(self, mb_LookStickXActive) != 0;
    const bool yActive = Get(self, mb_LookStickYActive) != 0;
    // Only the horizontal input is limited: at 5 and dt 0.02 the yaw grows by 0.125 radians.
    const float h = xActive ? vec::Clamped(Get(self, mf_LookStickX), -kMaxTurnInput, kMaxTurnInput) : 0.0f;
    float v = yActive ? Get(self, mf_LookStickY) : 0.0f;
    if (vec::Yes(fnb_Univ_GetInverseFreeLook, me))
    {
        v = -v;
    }
    Set(self, mv_Cand_ChosenUp, vec::kUp);
    Set(self, mf_FreeCam_FOV, kLookFOV);
    const float dt = Get(self, mf_RealFrameTime);
    if (xActive)
    {
        Set(self, mf_FreeLook_Yaw, Get(self, mf_FreeLook_Yaw) + h * dt * kTurnRate);
    }
    if (yActive)
    {
        Set(self, mf_FreeLook_Pitch, Get(self, mf_FreeLook_Pitch) + v * dt * kTurnRate);
    }
    // The stored pitch itself is clamped, so pushing on at the limit builds up nothing that must
    // be undone first.
    Set(self, mf_FreeLook_Pitch, vec::Clamped(Get(self, mf_FreeLook_Pitch), -kMaxPitch, kMaxPitch));
    const MATH_Vector side = COL_Cross(vec::kUp, baseSight);
    const MATH_Vector sight =
        TurnedAbout(TurnedAbout(baseSight, side, Get(self, mf_FreeLook_Pitch)), vec::kUp, Get(self, mf_FreeLook_Yaw));
    Set(self, mv_Cand_ChosenSight, sight);
    // Flattened, so looking up or down does not shift the eye point vertically.
    const MATH_Vector forward = Unit(Flat(sight));
    Set(self, mv_Cand_ChosenPosition, COL_Add(COL_Add(base, Get(self, mv_FreeLook_Offset)), COL_Mul(forward, kAhead)));
}

int bhv_mode_freelook()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    fn_Tmp_FreeLook_ComputePositionAndSight(me);
    fn_SetPosition(me, Get(self, mv_Cand_ChosenPosition));
    MATH_Vector sight = Unit(Get(self, mv_Cand_ChosenSight));
    Set(self, mv_Cand_ChosenSight, sight);
    MATH_Vector up = Get(self, mv_Cand_ChosenUp);
    fn_SetSightAndUp(me, &sight, &up);
    return kGoOn;
}

} // namespace scripts::Camera
