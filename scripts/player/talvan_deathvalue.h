// The value a death hands to the rewind manager, which keeps the largest non-zero one it is given.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

void fn_ReportDeathValue(ObjRef actor, std::int32_t value);

} // namespace scripts::Talvan
