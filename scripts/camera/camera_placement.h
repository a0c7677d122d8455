// Putting the camera where its behaviours want it: at once after a cut, or through the three blends of a
// zone transition (position, sight with up, field of view), whose fractions run from 0 to 1 at a speed
// that moves from the start rate to the end rate as the camera closes in. Also the target and its points,
// the field of view a zone asks for, and the flags a behaviour clears after a step.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

void fn_SetPosition(ObjRef camera, MATH_Vector position);
// A jump: the collision zone follows, and a jump longer than 2.0 marks the camera for the rewind recorder.
void fn_TeleportTo(ObjRef camera, MATH_Vector* out, MATH_Vector position);
// Normalises both vectors in place, adds the pendulum's deltas while it runs and orients the camera.
void fn_SetSightAndUp(ObjRef camera, MATH_Vector* sight, MATH_Vector* up);
void fn_ApplyPosition(ObjRef camera, MATH_Vector* out, MATH_Vector position);
void fn_ApplySightAndUp(ObjRef camera, MATH_Vector* out, MATH_Vector sight, MATH_Vector up);

void fn_Blend_Position(ObjRef camera, MATH_Vector* out, MATH_Vector wanted);
// lookAt and lookOffset serve transition kind 4, which blends the look-at point instead of the sight.
void fn_Blend_Sight(ObjRef camera, MATH_Vector* out, MATH_Vector sight, MATH_Vector up, MATH_Vector lookAt,
                    MATH_Vector lookOffset);
void fn_Blend_FOV(ObjRef camera, float wanted);
void fn_Blend_StopFOV(ObjRef camera);
void fn_Blend_StopAll(ObjRef camera);
void fn_Transition_EndPositionBlend(ObjRef camera);
void fn_Transition_EndSightBlend(ObjRef camera);
// The last blend to end finishes the transition: type 1 and the transition's post effect off.
void fn_Transition_Finish(ObjRef camera);

// The target's look-at point: mv_TargetPoint for an actor of the player model, else its position.
void fnv_GetTargetPoint(ObjRef camera, MATH_Vector* out, ObjRef target);
void fnv_GetTargetSightPoint(ObjRef camera, MATH_Vector* out, ObjRef target);
// The main actor while an insert plays, else the fight framing centre.
void fnv_GetPlayerSightPoint(ObjRef camera, MATH_Vector* out);
void fnv_ReadTargetPoint(ObjRef camera, MATH_Vector* out);
void fnb_HasCandidateZone(ObjRef camera, std::int32_t* out);
void fnb_FollowsPendulum(ObjRef camera, std::int32_t* out);
void fn_ClearCut(ObjRef camera);
void fn_ClearZoneChange(ObjRef camera);
// The current zone with flag bit 0 takes 1.6 while the focus is a fight target, 1.5 after fight event 64.
void fnb_Zone_UsesFightFOV(ObjRef camera, std::int32_t* out, ObjRef zone);
void fnb_Zone_UsesWideFOV(ObjRef camera, std::int32_t* out, ObjRef zone);
void fnb_Focus_IsFightTarget(ObjRef camera, std::int32_t* out);
void fn_StopShakes(ObjRef camera);

} // namespace scripts::Camera

namespace scripts::Cam_Zone
{

void fnf_GetEffectiveFOV(ObjRef zone, float* out);

} // namespace scripts::Cam_Zone
