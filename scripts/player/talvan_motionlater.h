// stand-in: the procedures of the player's later parts that its ground, air and hang behaviours call.
// Each logs its arguments in the player stand-ins' log (talvan_calllog.h) and answers what a test set for
// its name ("nothing started", 0, otherwise). Those on the main road keep the least state the road needs:
// the landing test and the landing and the stick direction.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// Out 1 when, with mode 1, the ground is lost under the player and a wall action or a fall started.
void fn_bCheckGroundLost(ObjRef actor, std::int32_t* out, std::int32_t mode);
// Out 1 when a hot spot along the sight, or along the horizontal move, started a transition: none.
void fn_DetectHotSpotAhead(ObjRef actor, std::int32_t* out, std::int32_t mode);
void fn_DetectHotSpotAlongMove(ObjRef actor, std::int32_t* out);
// Out 1 when a climbing hot spot near the player started its transition, looked for along the direction.
void fn_DetectHotSpotTransition(ObjRef actor, std::int32_t* out, std::int32_t option, const MATH_Vector& direction,
                                std::int32_t flag);
// The linked object out of the player's linked-object slots (logs only).
void fn_RemoveLinkedObject(ObjRef actor, ObjRef object);

} // namespace scripts::Talvan
