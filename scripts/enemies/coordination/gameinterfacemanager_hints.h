// Whether the interface lets the hint manager's texts show.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::GameInterfaceManager
{

// 1 while the interface itself may show (it is not suppressed: fni_IsSuppressed).
void fni_MayShowHints(ObjRef manager, std::int32_t* out);

} // namespace scripts::GameInterfaceManager
