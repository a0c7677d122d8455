// The movement stick turned from the camera's frame into the world: the move request of a frame, the flat
// world direction, and the direction tests built on the stick angles the input reading keeps.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// A cleared message: vec1 the stick's levelled world direction (the one from before a camera change while
// it is held), vec2 its unit direction and int1 1; without stick vec2 the player's sight and int1 0.
void fn_GetStickMoveRequest(ObjRef actor, AI_Message* out);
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
