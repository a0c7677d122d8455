// What the fight moves share: the result message they fill, the stick's turn of a direction about the
// vertical, and the actor manager's search cone that attack searches widen around each search.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan_objreads.h"

#include <cstdint>

struct AI_Function;
struct OBJ_GameObject;

namespace scripts::Talvan
{

// A fresh message with id 1 (a move started), the parameter (1: an attack) and the second value (1: a
// combo start).
void SetMoveResult(AI_Message* out, std::int32_t parameter, std::int32_t second);
// The direction turned about +Z the way a stick angle turns the sight: clockwise seen from above.
MATH_Vector TurnedAboutZ(const MATH_Vector& v, float angle);
// The combat manager, which hears the attacks and answers for the actors, and the pad's feedback object.
ObjRef CombatManager();
ObjRef FeedbackObject();
// The behaviour of the attacks that a trigger or a kind starts (none until its model registers it).
AI_Function* WallLaunchedAttack();
// The attack searches' cone (0.785398 across, 1.570796 up and down) on the actor manager, and back to the
// usual 0.523599.
void WidenSearchCone();
void RestoreSearchCone();

} // namespace scripts::Talvan
