// The Horde's turning and line of sight: the look point, the turn controller whose step grows and decays
// with the action, the ray test shared out by the combat manager's countdown, the action history and the
// action classes the turn reads.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// The point and the horizontal direction to look at; a point straight above or below keeps the facing.
void fn_LookAt_Set(ObjRef actor, const MATH_Vector& point);
// Each frame on track 4: the facing turned toward the look direction by the turn step (at most 0.785398),
// snapped onto it when it would pass it; the actor keeps moving the way it faces.
void fn_Turn_Update(ObjRef actor);
// Each frame on track 0: a ray to the target when a request waits and the shared countdown is over.
void fn_LOS_Update(ObjRef actor);
void fni_LOS_CanRequest(ObjRef actor, std::int32_t* out);
void fn_LOS_Request(ObjRef actor);
void fn_LOS_Reset(ObjRef actor);
void fn_TurnAllowed_Set(ObjRef actor, std::int32_t value);
// With force or a new action: the oldest of the 30 entries goes and the action becomes the newest.
void fn_ActionHistory_Push(ObjRef actor, std::int32_t action, std::int32_t force);

// 64, 65 and 67 to 91.
void fni_Action_IsAttack(ObjRef actor, std::int32_t* out, std::int32_t action);
void fni_Action_IsMove22to33(ObjRef actor, std::int32_t* out, std::int32_t action);
// Outside 22 to 33, with a target, in states 150 to 199.
void fni_Action_IsApproachTurn(ObjRef actor, std::int32_t* out, std::int32_t action);
// The current action is the given one and has not ended.
void fni_Action_Is108Running(ObjRef actor, std::int32_t* out);
void fni_Action_Is109Running(ObjRef actor, std::int32_t* out);
// 108 or 109 running, or a move action (94-99, 110, 111, 114).
void fni_Action_IsDodge(ObjRef actor, std::int32_t* out, std::int32_t action);

} // namespace scripts::Horde
