// stand-in: the boss model's own procedures are not built yet. Each logs its call in the player stand-ins'
// log (talvan_calllog.h) while a test records and answers 0.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

// Whether the cell ahead of the sampled position (which 1: the front) and its two neighbours are all taken.
void fnb_Navigation_BlockedAhead(ObjRef actor, std::int32_t* out, std::int32_t which);
// The squared reach of the attack action.
void fnf_Attack_GetRange(ObjRef actor, float* out, std::int32_t action);

} // namespace scripts::Sivrena
