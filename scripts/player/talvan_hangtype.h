// The kind of hold the player takes: the hanging actions its family plays and where the body sits.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// Types 1, 4 and 32 are the first family, 2, 8 and 16 the second; a mixed type of one family takes its
// actions and keeps the offset. An invalid type keeps actions and offset. mi_LedgeKind is the type always.
void fn_SetupHangType(ObjRef actor, std::int32_t type);

} // namespace scripts::Talvan
