// The damage zone: its registered functions and what the actor manager asks it.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_damagezone_model.h"

#include <cstdint>

namespace scripts::IO_DamageZone
{

// 110 starts the tick (after 2 s), 111 destroys the zone at its next tick, 207 stops the tick.
int bhv_Messages();
// Every frame: the hit when its wait ran out, 2 s of wait after a hit; the pending destruction.
int bhv_Tick();
int bhv_Start();

// Whether the zone spares the actor: the object of slot 0 with its first flag, that of slot 1 with its
// second.
void fn_IsSpared(ObjRef zone, std::int32_t* out, ObjRef actor);

} // namespace scripts::IO_DamageZone
