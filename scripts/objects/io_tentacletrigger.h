// The tentacle trigger: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_tentacletrigger_model.h"

namespace scripts::IO_TentacleTrigger
{

// The id is taken AND 0xFFFFFF; a pattern's parameter lies in its bits 16 to 23 (0 any).
int bhv_Messages();
int bhv_Proximity();
int bhv_Init();
int bhv_Setup();
int bhv_Remove();

// Unless armed: in mode 2 the tentacle strikes; armed.
void fn_Arm(ObjRef trigger);
// When armed: disarmed.
void fn_Disarm(ObjRef trigger);

} // namespace scripts::IO_TentacleTrigger
