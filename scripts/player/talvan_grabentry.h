// The start of a grab: from which quarter of the player the enemy stands, whether it shows its back, the
// start itself (the line to it, the start action, the enemy asked, the grab behaviour entered) and the two
// procedures the grab runs while it approaches.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// 0 front, 1 back (beyond 45 degrees either way of the sight), else 3 right or 2 left (2 also straight
// above or below).
void fn_Grab_GetQuarter(ObjRef actor, std::int32_t* quarter, const MATH_Vector& direction);
// 1 when the other shows its back along the direction (a sight across it counts as the back).
void fn_GetActorFacingSide(ObjRef actor, std::int32_t* side, const MATH_Vector& direction, ObjRef other);
void fn_GetEnemyFacingSide(ObjRef actor, std::int32_t* side, ObjRef enemy);
// Side 0 the plain grab, 1 straight into the human shield. Started 1 when the grab behaviour was entered,
// also for a grab the enemy refused or that is out of place: the behaviour ends it after the approach.
void fn_Grab_Start(ObjRef actor, std::int32_t* started, std::int32_t quarter, std::int32_t side);
// The result's int1 is 1 when the held enemy is not at the player's height (directly, or against the
// ground below the player, whose point is the result's vec1).
void fn_Grab_CheckHeight(ObjRef actor, AI_Message* result, std::int32_t direct);
void fn_Grab_Approach(ObjRef actor);

} // namespace scripts::Talvan
