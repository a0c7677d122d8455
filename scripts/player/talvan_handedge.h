// What the behaviours that hold an edge by the hands share: the hand offset in world axes, the hand point
// brought onto the edge, the swing object held, and the enter and leave hooks they register each frame.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

struct AI_Function;
struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::Talvan
{

// mv_HangOffset in world axes: x along the player's X axis, y against the sight, z up.
MATH_Vector HandOffsetInWorld(OBJ_GameObject* player, const AI_Instance* instance);
// The hand point projected along the normal onto the wall plane through a, then vertically onto the plane
// holding the edge from a to b and its normal.
MATH_Vector ProjectHandOntoEdge(ObjRef actor, const MATH_Vector& hand, const MATH_Vector& a, const MATH_Vector& b,
                                const MATH_Vector& normal);
// The contact object when it is a swing object, else null.
OBJ_GameObject* HeldSwing(const AI_Instance* instance);
// Held on a swing object: the grab point is the point of its axis line nearest the player, lowered by the
// hand height, and the swing is driven toward the player's body (the effects object, else the player).
void CarryOnSwing(ObjRef actor, OBJ_GameObject* player, const AI_Instance* instance);
// The enter hook listens to event 10 and the leave hook to event 11 of the player; a hook not built yet
// (null) is not registered.
void ListenToTrackChange(OBJ_GameObject* player, AI_Function* enter, AI_Function* leave);

} // namespace scripts::Talvan
