// stand-in: the requests an enemy-side object keeps (request B of a held weapon or object) are not built
// yet. The clearing logs its call in the player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies
{

// Lowers request B of the object; flag 1 also clears its value.
void fn_RequestB_Clear(ObjRef object, std::int32_t flag);
// Lowers request A of the object; flag 1 also clears its value.
void fn_RequestA_Clear(ObjRef object, std::int32_t flag);

} // namespace scripts::Enemies
