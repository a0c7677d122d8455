// stand-in: the CrowMaster model is not built yet. Dropping its reference to an object logs it in the
// player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::CrowMaster
{

void fn_Reference_RemoveFromActor(ObjRef crowMaster, ObjRef object);

} // namespace scripts::CrowMaster
