// What a Horde actor knows of itself and its target each frame: the target record with the fight
// manager's bookkeeping, its own position, facing and the cells round it, the two velocity histories, the
// way ahead, and the slot the combat manager's layout gives it round the target.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// Sets the target (0: none), refreshes its record and keeps the fight manager told.
void fn_Target_Set(ObjRef actor, ObjRef target);
// Position, forward, the five cells round the actor (its own mark given back), its velocity sample and
// the way ahead.
void fn_Self_Refresh(ObjRef actor);
// A sample into the own six-entry history; mv_AttackShift is their mean.
void fn_Velocity_Record(ObjRef actor, const MATH_Vector& velocity);
// Every entry of the target's ten-entry history, and mv_AttackOffset, := the value.
void fn_TargetVelocity_Reset(ObjRef actor, const MATH_Vector& velocity);
// A sample into the target's history; mv_AttackOffset is their mean.
void fn_TargetVelocity_Record(ObjRef actor, const MATH_Vector& velocity);
// which 1: the three cells one unit ahead all blocked; 2: behind; anything else 0.
void fni_Side_IsBlocked(ObjRef actor, std::int32_t* out, std::int32_t which);
void fn_Layout_Query(ObjRef actor);
// The slot asked every frame while the actor stands on the ground with a target, outside its down
// behaviour and cinematics; without a ring the idle is played.
void fn_Layout_Update(ObjRef actor);

} // namespace scripts::Horde
