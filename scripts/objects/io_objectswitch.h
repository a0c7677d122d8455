// The object switch: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_objectswitch_model.h"

namespace scripts::IO_ObjectSwitch
{

int bhv_Messages();
int bhv_Setup();

// Each set object active and updated (or deactivated and not updated).
void fn_SwitchOn(ObjRef switcher);
void fn_SwitchOff(ObjRef switcher);

} // namespace scripts::IO_ObjectSwitch
