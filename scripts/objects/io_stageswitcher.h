// The stage switcher: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_stageswitcher_model.h"

#include <cstdint>

namespace scripts::IO_StageSwitcher
{

int bhv_Messages();
int bhv_Init();
int bhv_Unregister();

// Stage n (0 to 3; 4 acts as 2) shown and the other set stages hidden; any other n changes nothing.
void fn_ShowStage(ObjRef switcher, std::int32_t n);
void fn_Request(ObjRef switcher);

} // namespace scripts::IO_StageSwitcher
