// stand-in: the push and pull's end and the death value's report belong to the player's later parts, with
// the body form. Each logs its arguments (see talvan_calllog.h) and the push-pull's leave clears the push
// case before it goes back to movement along the sight.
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
// The body form set again (1 the second form): it logs its call.
void fn_SetShape(ObjRef actor, std::int32_t second);

} // namespace scripts::Talvan
