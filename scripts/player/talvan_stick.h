// The movement stick turned from the camera's frame into the world: the move request of a frame, the flat
// world direction, and the direction tests built on the stick angles the input reading keeps.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// The signed angle from the stick's levelled world direction (mode 0 the stick, other modes its second copy)
// to the player's flat sight; 0 with the stick released. While the stick is held still over a camera change
// the angle from before the change is given again, until the stick itself moves.
void fn_GetStickAngle(ObjRef actor, float* out, std::int32_t mode);
// mv_TurnTarget the sight turned by -(angle x factor) and mf_MoveAmount the smoothed stick; zero and 0 with
// the stick at the dead zone or below.
void fn_SetMoveFromStick(ObjRef actor, float angle, float factor);
// A cleared message: vec1 the stick's levelled world direction (the one from before a camera change while
// it is held), vec2 its unit direction and int1 1; without stick vec2 the player's sight and int1 0.
void fn_GetStickMoveRequest(ObjRef actor, AI_Message* out);
// The stick turned into the world by the camera proxy and levelled by the camera's pitch, never the direction
// held over a camera change.
MATH_Vector LevelledStick(ObjRef actor);
// The stick turned into the world by the camera proxy, flattened and normalised; no strength test.
void fn_GetStickWorldDirFlat(ObjRef actor, MATH_Vector* out);
// Out 1 when the stick (the alternative copy with alt) is pushed past the minimum within the tolerance of
// the reference angle; the input gate is not applied.
void fn_IsStickInDirection(ObjRef actor, std::int32_t* out, float reference, float tolerance, float minimum,
                           std::int32_t alt);
void fn_IsStickForward(ObjRef actor, std::int32_t* out, float tolerance, float minimum, std::int32_t alt);
// Every button's latch used and button 5's hold ended.
void fn_UseAllButtons(ObjRef actor);

} // namespace scripts::Talvan
