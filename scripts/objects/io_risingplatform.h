// The rising platform: its registered functions and procedure.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_risingplatform_model.h"

namespace scripts::IO_RisingPlatform
{

// While enabled: the start trigger starts the rise, the stop trigger stops it; either ends the reading.
int bhv_Messages();
int bhv_Setup();
int bhv_Start();
// The last step may pass the height.
int bhv_Rise();

void fn_StartRise(ObjRef platform);

} // namespace scripts::IO_RisingPlatform
