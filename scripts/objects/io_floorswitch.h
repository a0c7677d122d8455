// The pressure plate: its registered functions and what other scripts call of it. Every procedure takes
// the plate first; a plate of another model changes nothing.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_floorswitch_model.h"

namespace scripts::IO_FloorSwitch
{

int bhv_Messages();
int bhv_Init();
int bhv_Remove();
int bhv_Plate();
int bhv_Save();
int bhv_KeepInPlace();

// The counts, flags and near masks as one short record under the owner key.
void fn_Mem_Save(ObjRef plate);
// A plate saved with something on it starts down, waiting to be freed; no record announces the plate.
void fn_Mem_Load(ObjRef plate);
// Event 278 with the plate's id to the manager; nothing for id -1.
void fn_Announce(ObjRef plate);

} // namespace scripts::IO_FloorSwitch
