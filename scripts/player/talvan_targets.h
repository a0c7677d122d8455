// The player's fight target (mo_Target): its readers and setters, the reach (2 m for a crow, else 6), the
// actor searches through the actor manager with a query each candidate must accept, and the target lock the
// fight keeps every frame; the carried object (mo_CarryObject) and the interactive objects found through
// the interactive-object manager.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

void fn_HasTarget(ObjRef actor, std::int32_t* out);
void fn_GetTarget(ObjRef actor, ObjRef* out);
void fn_ClearTarget(ObjRef actor);
void fn_GetTargetReachOf(ObjRef object, float* out, ObjRef target);
void fn_GetTargetReach(ObjRef actor, float* out);
// Out 1 when the target may be grabbed (the grabbable model, or it accepts query 0x1000200).
void fn_CanGrabTarget(ObjRef actor, std::int32_t* out);
// The first actor within the reach accepting the target queries in turn; a crow beyond 2 m is passed over.
void fn_FindGrabbableTarget(ObjRef actor, ObjRef* out, float reach);
// A new target within the reach; none found keeps the old one (out 0).
void fn_UpdateTarget(ObjRef actor, std::int32_t* out);
void fn_FindActorAround(ObjRef actor, ObjRef* out, std::int32_t type, ObjRef centre, ObjRef excluded,
                        const MATH_Vector& direction, float cone, float distance, std::int32_t flags);
void fn_FindActorAroundAt(ObjRef actor, ObjRef* out, const MATH_Vector& direction, float cone, float distance,
                          std::int32_t word);
void fn_PickTargetAhead(ObjRef actor, std::int32_t* out);
// Without a target, or forced: the given actor or the search's becomes the target (out 1 when one did).
void fn_ChooseTarget(ObjRef actor, std::int32_t* out, ObjRef given, std::int32_t force, float cone, float distance,
                     std::int32_t flags, const MATH_Vector& direction);
// The first object between the two points raised by 1.2 m, on the horizontal line from b toward a.
void fn_RayBetweenPoints(ObjRef actor, ObjRef* out, const MATH_Vector& a, const MATH_Vector& b);
// The nearest actor to the ground below the point within the distance, accepting interaction 0x100000 + 14,
// becomes the target; without ground the target is kept (out 0).
void fn_FindTargetBelow(ObjRef actor, std::int32_t* out, const MATH_Vector& point, float distance);
void fn_HasCarryObject(ObjRef actor, std::int32_t* out);
void fn_GetCarryObject(ObjRef actor, ObjRef* out);
// The nearest carriable object (type 10) within 3 m of the player and -0.3 to 0.7 of his height becomes the
// carried one (out 1); ahead of a point along a direction; nothing while carry searches are off.
void fn_FindCarryObject(ObjRef actor, std::int32_t* out);
void fn_FindCarryObjectAhead(ObjRef actor, ObjRef* out, const MATH_Vector& point, const MATH_Vector& direction,
                             float minDot, float distance);
// The nearest interactive object of type 19 within the distance of the point.
void fn_FindIOType19(ObjRef actor, ObjRef* out, const MATH_Vector& point, float distance);
// The actor's answer to the request through the combat manager: its id (0: no).
void fn_SendActorComm(ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t request);

void fn_SelectTarget(ObjRef actor, std::int32_t* found, ObjRef candidate, std::int32_t force, std::int32_t cone);
// Out 1 when a close move may go on: no second weapon carried, and a target within 3 m when one is needed.
void fn_FindCloseTarget(ObjRef actor, std::int32_t* ok, std::int32_t needTarget);
// Drops a target that no longer answers, leaves the reach or hides behind a wall (every fifth frame), then
// looks for one; out 1 while a target remains.
void fn_UpdateTargetLock(ObjRef actor, std::int32_t* hasTarget);

} // namespace scripts::Talvan
