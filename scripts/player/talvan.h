// The player's procedures that its behaviours and other models call. Each takes the player first (an
// object reference), makes it and its instance the script context for its run, and gives results
// through its out-arguments.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;

namespace scripts::Talvan
{

// Geometry and numbers.
void fn_fGetTimeToTravelAtSpeed(ObjRef actor, float* out, float distance, float speed);
void fn_fGetCoefNormWithBoundary(ObjRef actor, float* out, float coefficient, float minimum, float maximum);
void fn_fGetAngleDiff(ObjRef actor, float* out, float a, float b);
void fnb_IsWithinCube(ObjRef actor, std::int32_t* out, const MATH_Vector& p, const MATH_Vector& q, float halfSize);
void fn_vProjectOnPlaneAlongDir(ObjRef actor, MATH_Vector* out, const MATH_Vector& point,
                                const MATH_Vector& planePoint, const MATH_Vector& normal,
                                const MATH_Vector& direction);
void fn_vProjectOnOriginPlaneAlongDir(ObjRef actor, MATH_Vector* out, const MATH_Vector& point,
                                      const MATH_Vector& normal, const MATH_Vector& direction);
void fn_vIntersectLinePlane(ObjRef actor, MATH_Vector* out, const MATH_Vector& planePoint, const MATH_Vector& normal,
                            const MATH_Vector& a, const MATH_Vector& b);
void fn_vIntersectSegmentPlane(ObjRef actor, MATH_Vector* out, const MATH_Vector& planePoint,
                               const MATH_Vector& normal, const MATH_Vector& a, const MATH_Vector& b);
// Flattens both given vectors in place.
void fn_vGetSideDirXY(ObjRef actor, MATH_Vector* out, MATH_Vector* p, MATH_Vector* q);
// Flattens the direction in place.
void fn_vSnapDirToAxes(ObjRef actor, MATH_Vector* out, ObjRef reference, MATH_Vector* direction);
void fn_iGetTurnActionToChannel3(ObjRef actor, std::int32_t* out);

// Actions and the second action layer.
void fn_SetAction(ObjRef actor, std::int32_t action);
void fn_SetActionWithParams(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t flags,
                            std::int32_t blend);
void fn_SetLayerAction(ObjRef actor, std::int32_t action);
void fn_SetLayer1Action(ObjRef actor, std::int32_t action);
void fn_StopLayerAction(ObjRef actor, std::int32_t frames);
void fn_GetLayerAction(ObjRef actor, std::int32_t* out);
void fn_IsLayerActionEnded(ObjRef actor, std::int32_t* out);
void fn_GetLayerItemFlags(ObjRef actor, std::int32_t* out);
void fn_SetAnimFrequency(ObjRef actor, std::int32_t player, float frequency);

// The unscaled clock and keyed timers.
void fn_GetRealTime(ObjRef actor, float* out);
void fn_IsRealTimeElapsed(ObjRef actor, std::int32_t* out, float start, float duration);
void fn_GetRealTimeRatio(ObjRef actor, float* out, float start, float duration);
void fn_StartRealTimer(ObjRef actor, std::int32_t timer, float duration);
void fn_GetTimerLeft(ObjRef actor, float* out, std::int32_t timer);

// State and behaviour switching under the behaviour lock.
void fn_SetState(ObjRef actor, std::int32_t state);
void fn_SwitchBehaviour(ObjRef actor, AI_Function* behaviour);
void fn_SwitchCurrentTrack(ObjRef actor, AI_Function* behaviour);
void fn_ForceBehaviour(ObjRef actor, AI_Function* behaviour);
std::int32_t fn_LeaveGroundDefault(ObjRef actor, std::int32_t action, std::int32_t takeOff, std::int32_t jump,
                                   std::int32_t transition, std::int32_t transitionFlags, std::int32_t blend,
                                   std::int32_t options);

// Setters and small procedures.
void fn_SetWeaponState(ObjRef actor, std::int32_t state);
void fn_SetSavedMode(ObjRef actor, std::int32_t mode);
void fn_WrapAngle(ObjRef actor, float* out, float angle);
void fn_IsShapeOn(ObjRef actor, std::int32_t* out);
void fn_IsShapeOff(ObjRef actor, std::int32_t* out);
void fn_ExcludeObject(ObjRef actor, ObjRef* out, ObjRef reference, ObjRef excluded);

// Leaves the ground into a take-off or a fall (stand-in until the air behaviours are built).
std::int32_t fn_LeaveGround(ObjRef actor, std::int32_t action, std::int32_t takeOff, std::int32_t jump,
                            std::int32_t transition, std::int32_t transitionFlags, std::int32_t blend,
                            std::int32_t options, std::int32_t notifyCamera, std::int32_t attackKind);

} // namespace scripts::Talvan
