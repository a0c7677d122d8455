// stand-in: the rewind manager's model is not built yet. Raising its hold logs the object and the seconds
// in the stand-ins' log (talvan_calllog.h) as "VCR_Manager::fn_RaiseRewindHold"; a rewind's start logs its
// arguments and answers what a test set (0, refused, otherwise).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::VCR_Manager
{

inline constexpr std::uint32_t kObjectKey = 0x0A000411;

void fn_RaiseRewindHold(ObjRef manager, float seconds);
// Started 1 when the rewind over the seconds (0: the whole recording) began.
void fn_StartRewind(ObjRef manager, std::int32_t* started, float seconds, std::int32_t a, std::int32_t b);

} // namespace scripts::VCR_Manager
