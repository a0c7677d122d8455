// stand-in: the rewind manager's model is not built yet. Raising its hold and limiting the rewind log the
// object and the seconds in the stand-ins' log (talvan_calllog.h) under their qualified names.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::VCR_Manager
{

inline constexpr std::uint32_t kObjectKey = 0x0A000411;

void fn_RaiseRewindHold(ObjRef manager, float seconds);
void fn_LimitRewind(ObjRef manager, float seconds);

} // namespace scripts::VCR_Manager
