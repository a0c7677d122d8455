// Aiming the player in the fight and on the move: the strafe blend of the fight stance, the wall probe
// along a direction, the jump toward an automatic target, the special move on a target picked by the stick
// and the deflection of a move request that pushes into a wall.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// The smoothed move weights the four strafe layers over the base layer and sets the speed blend.
void fn_UpdateFightStrafeBlend(ObjRef actor, const MATH_Vector& move);
// 0xFFFF when a wall stands along the direction, probed 0.5 above the player; -1 otherwise.
void fn_ProbeWallAlongDir(ObjRef actor, std::int32_t* out, const MATH_Vector& direction);
// Out 1 when a target point was found along the direction and the jump toward it started.
void fn_JumpToAutoTarget(ObjRef actor, std::int32_t* out, const MATH_Vector& direction);
// Out 1 when the special move was tried (sub-states 1124 and 1126, button 2 or 3 within 0.2 s).
void fn_TrySpecialMoveOnTarget(ObjRef actor, std::int32_t* out);
// The move request (vec1 the direction, f1 the strength, i1 the level: -1 unchanged, 0 stop, 1 walk) for a
// move pushing into a wall; the direction may be turned along the wall in place.
void fn_DeflectMoveOnWall(ObjRef actor, AI_Message* out, std::int32_t allowed, float strength, MATH_Vector* direction);

} // namespace scripts::Talvan
