// stand-in: the death value's report belongs to the player's later parts. It logs its arguments (see
// talvan_calllog.h).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

void fn_ReportDeathValue(ObjRef actor, std::int32_t value);

} // namespace scripts::Talvan
