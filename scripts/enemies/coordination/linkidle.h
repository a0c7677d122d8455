// Whether a linked object of the coordination scripts is idle: the level's music zones ask it.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::coordination
{

// out 1 when the int at byte 512 of the object's block is 0 (no block reads as 0), else 0.
void fn_IsLinkIdle(ObjRef object, std::int32_t* out);

} // namespace scripts::coordination
