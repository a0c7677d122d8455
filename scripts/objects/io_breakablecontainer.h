// stand-in: the breakable container model is not built yet. Its break by the player's sweep logs the
// container in the stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::IO_BreakableContainer
{

void fn_BreakBySweep(ObjRef container);

} // namespace scripts::IO_BreakableContainer
