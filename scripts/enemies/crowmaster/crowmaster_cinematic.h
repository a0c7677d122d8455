// The CrowMaster's part of a cinematic's hand-over: the lent action's merge.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

void fn_Actions_Merge(ObjRef actor);

} // namespace scripts::CrowMaster
