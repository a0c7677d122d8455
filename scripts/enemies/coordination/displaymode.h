// The interface's display mode that challenges set.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::coordination
{

// The int at byte 268 of the object's block, whatever its model (the in-game interface's mode).
void fn_SetDisplayMode(ObjRef object, std::int32_t value);

} // namespace scripts::coordination
