// The CrowMaster's part of a cinematic's hand-over: the end message's action (its end action, or the lent
// one when its link still ran), its link test and the lent action's merge.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

void fn_Cinematic_End(ObjRef actor);
void fnb_Cinematic_IsEntryDone(ObjRef actor, std::int32_t* out);
void fn_Actions_Merge(ObjRef actor);

} // namespace scripts::CrowMaster
