// The sway platform: its registered functions and its actor offset.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_swayplatform_model.h"

namespace scripts::IO_SwayPlatform
{

int bhv_Tilt();
int bhv_Level();
int bhv_Init();
int bhv_Turn();
// 208 an actor stepped on; 209 a smooth quarter turn back, 210 and 211 a quarter and a half turn at once,
// 212 the tilt. One turn or tilt a frame.
int bhv_Messages();
int bhv_Wobble();

// Where the actor stands along the platform's own Z axis.
void fn_GetActorOffset(ObjRef platform, float* out, ObjRef actor);

} // namespace scripts::IO_SwayPlatform
