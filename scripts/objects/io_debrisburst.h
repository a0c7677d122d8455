// The debris burst: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_debrisburst_model.h"

#include <cstdint>

namespace scripts::IO_DebrisBurst
{

int bhv_Messages();
int bhv_Setup();
// Destroys the pieces it made; a destroy's answer other than 1000 ends it and is returned.
int bhv_Destroy();
int bhv_Main();
int bhv_Create();
int bhv_Start();

// Every piece from its place in the fan with its own speed, turn and pitch.
void fn_Launch(ObjRef burst);
// Each piece in the air one frame further; the landings near the reference make their impacts.
void fn_Step(ObjRef burst);
void fn_AllLanded(ObjRef burst, std::int32_t* landed);

} // namespace scripts::IO_DebrisBurst
