// The teleport point: what the pursuer and the tests call.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_teleportpoint_model.h"

namespace scripts::IO_TeleportPoint
{

int bhv_Init();
int bhv_Start();
int bhv_Remove();
int bhv_Save();

// The value in bits 0-5 and the level in bits 6-11 of the owner's record: six bits of each.
void fn_Mem_Save(ObjRef point);
void fn_Mem_Load(ObjRef point);

} // namespace scripts::IO_TeleportPoint
