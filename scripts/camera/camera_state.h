// The camera's clock and the small questions every camera rule asks: the play time and the elapsed-time
// test, the target that zones test, the sub-mode, and whether a cinematic, an insert, a blend or slow
// motion holds the camera.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// mf_RealFrameTime: the frame time without the time scale.
void fn_UpdateRealFrameTime(ObjRef camera);
// The camera clock runs at the main actor's time factor.
void fn_UpdatePlayTime(ObjRef camera);
void fnf_GetPlayTime(ObjRef camera, float* out);
// The camera clock's time, as a value.
float PlayTimeOf(ObjRef camera);
// out 1 when duration seconds of the camera clock have passed since start; a start in the future counts
// as passed, a start of 0 or less as not.
void fnb_Time_Elapsed(ObjRef camera, std::int32_t* out, float start, float duration);
// Seconds of the camera clock since start; -1 for a start in the future or of 0 or less.
void fnf_Time_Elapsed(ObjRef camera, float* out, float start);
// Whether the main actor, from lowHeight to highHeight above its position, shows on view 0 inside the
// margins; mf_TargetScreenHeight takes the height it spans on the screen.
void fnb_IsTargetFramed(ObjRef camera, std::int32_t* out, float horizontalMargin, float verticalMargin, float lowHeight,
                        float highHeight);

// The object in global slot 1 when it runs the model the free camera looks for there; none otherwise.
void fno_GetGlobalSlot1Object(ObjRef camera, ObjRef* out);
// The actor zones are tested against: mo_ZoneTarget when it designates an object, else the main actor.
void fno_GetTarget(ObjRef camera, ObjRef* out);
void fn_SetSubMode(ObjRef camera, std::int32_t mode);
// Back to sub-mode 0 with the linked camera's idle time cleared.
void fn_ResetSubMode(ObjRef camera);
// out 1 while the manager asks for the cinematic mode and track 2 runs the fixed or the resume behaviour.
void fnb_IsInCinematic(ObjRef camera, std::int32_t* out);
void fnb_IsBlendRunning(ObjRef camera, std::int32_t* out);
// out 1 while track 2 runs the transition behaviour.
void fnb_IsTransitionRunning(ObjRef camera, std::int32_t* out);
void fnb_IsInsertPlaying(ObjRef camera, std::int32_t* out);
// out 1 while the manager runs a zone insert.
void fnb_IsANornalInsertRunning(ObjRef camera, std::int32_t* out);
void fnb_SlowMotion_IsRunning(ObjRef camera, std::int32_t* out);
// out 1 while a focus object is set in focus state 4, which only a fight target's focus should reach.
void fnb_IsFocusBMMode(ObjRef camera, std::int32_t* out);
// out 1 while a foe is framed or a focus object is set.
void fnb_IsFramingFight(ObjRef camera, std::int32_t* out);
// out 1 while the combat manager says the main actor's special mode holds the camera.
void fnb_CombatCameraLocked(ObjRef camera, std::int32_t* out);
// The answer of fnb_SlowMotion_IsRunning.
void fnb_IsSlowMotionOn(ObjRef camera, std::int32_t* out);
// out 0 only when a1 and a2 are within 0.3 of each other on every axis, b1 and b2 too, and the zone
// behaviour was not restarted; else 1.
void fnb_HasMoved(ObjRef camera, std::int32_t* out, MATH_Vector a1, MATH_Vector a2, MATH_Vector b1, MATH_Vector b2);
// out 1 when b differs from a by more than 0.1 on some axis while no blend runs.
void fnb_IsFreeToMove(ObjRef camera, std::int32_t* out, MATH_Vector a, MATH_Vector b);
void fnb_IsInCinematicOrIdleLook(ObjRef camera, std::int32_t* out);
// mv_TargetPoint := mv_MainActorPosition.
void fn_SaveTargetPoint(ObjRef camera);

} // namespace scripts::Camera
