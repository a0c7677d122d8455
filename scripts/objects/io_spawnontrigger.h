// The spawn-on-trigger: its registered functions. The copy belongs to the world, not to this object.
#pragma once

#include "scripts/objects/io_spawnontrigger_model.h"

namespace scripts::IO_SpawnOnTrigger
{

int bhv_Messages();
int bhv_Setup();

} // namespace scripts::IO_SpawnOnTrigger
