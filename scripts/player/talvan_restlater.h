// stand-in: the time powers' end, the rewind's start and end, the push and pull's end and the death value's
// report belong to the player's later parts, with the body form. Each logs its
// arguments (see talvan_calllog.h), the rewind answers what a test set (0 otherwise) and the push-pull's
// leave clears the push case before it goes back to movement along the sight.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

void fn_CancelTimePowers(ObjRef actor);
// Out 1 when the rewind started (Ash spent, the rewind behaviour on track 2).
void fn_bTryRewind(ObjRef actor, std::int32_t* out);
void fn_ReportDeathValue(ObjRef actor, std::int32_t value);
// Push case -1, the held object let go, movement along the sight.
void fn_LeavePushPull(ObjRef actor);
// The time power ended (at once with immediate), the rewind's end while the recorder finishes and the push
// and pull left.
void fn_EndTimePower(ObjRef actor, std::int32_t immediate);
void fn_EndRewind(ObjRef actor);
void fn_EndPushPull(ObjRef actor);
// The body form set again (1 the second form): it logs its call.
void fn_SetShape(ObjRef actor, std::int32_t second);

} // namespace scripts::Talvan
