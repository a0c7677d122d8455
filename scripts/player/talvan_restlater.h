// stand-in: the time powers' end, the rewind's start, the death value's report and the return to movement along
// the sight belong to the player's later parts. The fall kind follows its rule; the others log their
// arguments (see talvan_calllog.h), the rewind answers what a test set (0 otherwise), the return to
// movement puts the player back in the movement behaviour (a transition given plays into its action) and
// the push-pull's leave clears the push case before it.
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
void fn_TransitionToMovementForward(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a,
                                    std::int32_t b);
// Push case -1, the held object let go, movement along the sight.
void fn_LeavePushPull(ObjRef actor);

} // namespace scripts::Talvan
