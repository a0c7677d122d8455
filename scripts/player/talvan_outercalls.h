// What the camera, interface, level and object models ask of the player beyond his own behaviours: each
// reads or changes the player's own state, so that an object that is not the player gives 0 or changes
// nothing.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// Keeps the world alternative (0 none, 1 or 2) that the streaming loads.
void fn_SetWorldAlternative(ObjRef player, std::int32_t alternative);
// The position of the player's head object when it is loaded, else his own: where sight lines start and end.
void fnv_GetHeadPosition(ObjRef player, MATH_Vector* out);
// The kind of the hold the player hangs from (1, 2, 4, 8, 16 bars, 32), the camera's hang test.
void fni_GetMoveState(ObjRef player, std::int32_t* out);
// 1 when the player's head and hair are objects of their own (both loaded): a cinematic leaves them alone.
void fnb_UsesParts(ObjRef player, std::int32_t* out);
// The player lets go of the object he pushes, pulls or turns: a held move is ended, any other abandoned;
// outside those nothing happens.
void fn_EndInteraction(ObjRef player);
// fn_EndInteraction's step, with whether there was a push, pull or turn to end.
bool EndPushPullIfHeld(ObjRef player);

} // namespace scripts::Talvan
