// The shuttle: its registered functions and procedures. Every procedure takes the shuttle first.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_shuttle_model.h"

namespace scripts::IO_Shuttle
{

int bhv_Init();
int bhv_Start();
// The start message sets a finished shuttle going, the stop message makes a moving one finish (each leaves
// the later messages for the next frame); the lever's steps reverse a turning one between legs; 7/1 saves.
int bhv_Messages();
// One frame of the current leg: the start sounds, sliding or turning with acceleration and braking, the
// pauses, and the leg's end (back, on, loop or finished).
int bhv_Motion();
int bhv_Save();

// A run from the current position: the start phase and the motion on track 2.
void fn_Begin(ObjRef shuttle);
// Finished or not, under the owner key; a shuttle saved unfinished runs again from its start position.
void fn_Mem_Save(ObjRef shuttle);
void fn_Mem_Load(ObjRef shuttle);
// The axis of the code (1, 2, 3: x, y, z; its sign the direction); other codes leave it.
void fn_SetAxis(ObjRef shuttle);
// The angle a turning leg covers with its acceleration and braking.
void fn_ComputeLegAngle(ObjRef shuttle);

} // namespace scripts::IO_Shuttle
