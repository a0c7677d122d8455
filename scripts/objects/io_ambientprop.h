// The ambient prop: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_ambientprop_model.h"

namespace scripts::IO_AmbientProp
{

int bhv_Messages();
int bhv_Setup();
int bhv_Start();
int bhv_Main();

void fn_Start(ObjRef prop);
// Three draws of the wait, the last kept (the random sequence moves on by three).
void fn_NewWait(ObjRef prop);
void fn_Relocate(ObjRef prop);

} // namespace scripts::IO_AmbientProp
