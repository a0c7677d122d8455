// The Horde's movement choice: how a direction lies against another, the destination and whether it is
// far, the walk, run, charge and turn actions, the idle of its surface, and the path accessors.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// How b lies against a: 1 ahead, 2 behind, 3 and 4 to either side, 0 between (with sides: only 1, 3, 4).
void fni_Direction_Classify(ObjRef actor, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b,
                            std::int32_t sides);
void fnf_Destination_GetTurnSide(ObjRef actor, float* out, const MATH_Vector& point, const MATH_Vector& forward);
// The path's end (endPoint) or current point; without a path the layout slot's centre.
void fnv_Destination_Get(ObjRef actor, MATH_Vector* out, std::int32_t endPoint);
void fni_Destination_IsFar(ObjRef actor, std::int32_t* out, std::int32_t action, float distance,
                           std::int32_t longRange);
// The wall move, the charge, the walk or the run for the squared distance and the turn side.
void fni_Move_GetAction(ObjRef actor, std::int32_t* out, float distance, float turnSide);
void fni_Action_NeedTurn(ObjRef actor, std::int32_t* out, std::int32_t action);
void fni_Action_GetTurn(ObjRef actor, std::int32_t* out, std::int32_t action);
// The idle of the actor's surface and wall side; -1 for a surface it does not know.
void Action_GetBest_Idle(ObjRef actor, std::int32_t* out);
void fni_Wall_WantDrop(ObjRef actor, std::int32_t* out);
void fni_Action_IsMove(ObjRef actor, std::int32_t* out, std::int32_t action);
// The point a ray from the start along the vector hits, the actor left out; (0, 0, 0) for none.
void fnv_Ray_GetHitPoint(ObjRef actor, MATH_Vector* out, const MATH_Vector& start, const MATH_Vector& vector);
// Whether the actor should move round its target now (wide: the wider band); the turn record kept.
void fni_Move_WantReposition(ObjRef actor, std::int32_t* out, std::int32_t action, std::int32_t wide);
// The action that moves the actor round its target: a side-step to an open side, a move, or the idle.
void fni_Move_ChooseAction(ObjRef actor, std::int32_t* out, std::int32_t action);
// A touched actor (miscellaneous flag 2) answers yes; unless stopAtFirst it is told of the bump during an
// attack, or its position becomes the point to side-step from.
void fni_Body_CheckBump(ObjRef actor, std::int32_t* out, std::int32_t stopAtFirst);
// Message 2/570 to the object: the actor's position and the float 2.0.
void fn_Msg_Bump(ObjRef actor, ObjRef object, const MATH_Vector& point);
void fn_Dest_SetKind(ObjRef actor, std::int32_t kind);
void fn_Path_Stop(ObjRef actor);
void fni_Path_IsActive(ObjRef actor, std::int32_t* out);

} // namespace scripts::Horde
