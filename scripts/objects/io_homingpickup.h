// The homing pickup: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_homingpickup_model.h"

namespace scripts::IO_HomingPickup
{

int bhv_Init();
int bhv_Start();
int bhv_Messages();
int bhv_Phase();

// The first activation finds the visual, marks it and starts the delay; later ones do nothing.
void fn_Activate(ObjRef pickup);
// A running pickup can no longer be collected and goes after its while.
void fn_Cancel(ObjRef pickup);
// Event 277 with the value to the main actor.
void fn_Report(ObjRef pickup);

} // namespace scripts::IO_HomingPickup
