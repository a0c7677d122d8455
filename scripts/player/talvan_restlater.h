// stand-in: the time powers' end, the rewind's start and the death value's report belong to the player's
// later parts, with the brute's placements and push-off. The fall kind follows its rule, the brute's answer
// whether there is a target; the others log their arguments (see talvan_calllog.h), the
// rewind answers what a test set (0 otherwise) and the push-pull's leave clears the push case before it
// goes back to movement along the sight.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// 1 while the next action item has bit 4096, 2 during actions 44, 430 and 436, 4 during 422, 426, 429 and
// 438, 3 during 457 to 459, else 0: 1 and 2 are falls, 3 and 4 collapses.
void fni_GetFallKind(ObjRef actor, std::int32_t* out);
void fn_CancelTimePowers(ObjRef actor);
// Out 1 when the rewind started (Ash spent, the rewind behaviour on track 2).
void fn_bTryRewind(ObjRef actor, std::int32_t* out);
void fn_ReportDeathValue(ObjRef actor, std::int32_t value);
// Push case -1, the held object let go, movement along the sight.
void fn_LeavePushPull(ObjRef actor);
// The riding player at the brute's side (0 or 1), and the brute's push-off of the variant: out 1 with a
// target, else 0.
void fn_PlaceAtBruteSide(ObjRef actor, std::int32_t* out, std::int32_t side);
void fn_StartBrutePushOff(ObjRef actor, std::int32_t* out, std::int32_t variant);

} // namespace scripts::Talvan
