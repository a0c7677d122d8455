// Whether the interface lets hints show: not while it is suppressed.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::GameInterfaceManager
{

void fni_MayShowHints(ObjRef manager, std::int32_t* out);

} // namespace scripts::GameInterfaceManager
