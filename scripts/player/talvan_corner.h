// Where one wall or hang edge meets the next: the kind of corner the player meets there.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// The corner between the edge hit and the joining hit (-1 for none) of the query slot: i1 the kind (0 no
// answer, 1 steep or sharp, 2 a turn of 45 degrees or more, 3 a smaller turn); for kinds 2 and 3, f1 the
// signed turn about +Z and f2 its size. Every other field is 0.
void fn_GetCornerInfo(ObjRef actor, AI_Message* out, std::int32_t slot, std::int32_t hit,
                      std::int32_t joining);

} // namespace scripts::Talvan
