// stand-in: the interface's display of the running time power is not built yet. The mode (0 off, 1 slow
// motion, 3 time power) goes to the player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::GameInterfaceManager
{

void fn_SetTimePowerDisplay(ObjRef manager, std::int32_t mode);

} // namespace scripts::GameInterfaceManager
