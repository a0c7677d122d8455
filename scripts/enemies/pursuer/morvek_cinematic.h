// The pursuing boss's part of a cinematic's hand-over: its link test and the lent action's merge.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek
{

void fnb_Cinematic_IsLinkEnded(ObjRef actor, std::int32_t* out);
void fn_Actions_Merge(ObjRef actor);

} // namespace scripts::Morvek
