// stand-in: the push and pull's end and the death value's report belong to the player's later parts, with
// the brute's placements and push-off. The brute's answer is whether there is a target; the others log
// their arguments (see talvan_calllog.h) and the push-pull's leave clears the push case before it goes
// back to movement along the sight.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

void fn_ReportDeathValue(ObjRef actor, std::int32_t value);
// Push case -1, the held object let go, movement along the sight.
void fn_LeavePushPull(ObjRef actor);
// The push and pull left.
void fn_EndPushPull(ObjRef actor);
// The riding player at the brute's side (0 or 1), and the brute's push-off of the variant: out 1 with a
// target, else 0.
void fn_PlaceAtBruteSide(ObjRef actor, std::int32_t* out, std::int32_t side);
void fn_StartBrutePushOff(ObjRef actor, std::int32_t* out, std::int32_t variant);

} // namespace scripts::Talvan
