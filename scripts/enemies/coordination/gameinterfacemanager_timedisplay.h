// The interface's display of the running time power: the mode (0 off, 1 slow motion, 3 time power) is the
// power gauge's source.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::GameInterfaceManager
{

void fn_SetTimePowerDisplay(ObjRef manager, std::int32_t mode);

} // namespace scripts::GameInterfaceManager
