// The damage line: its registered functions and procedure.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_damageline_model.h"

namespace scripts::IO_DamageLine
{

int bhv_Messages();
int bhv_Setup();
// Destroys the copies it made; a destroy's answer other than 1000 ends it.
int bhv_Destroy();
int bhv_Start();
int bhv_Spawn();
int bhv_Ticks();

// A line of random length centred on the object along its x axis; the spawner and the ticks start.
void fn_StartLine(ObjRef line);

} // namespace scripts::IO_DamageLine
