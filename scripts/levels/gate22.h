// The gate with a cinematic request queue: up to three requests, each switching on one sector, served one
// per cinematic once it has run and ended. Procedures take the gate first.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Gate22
{

// The track-2 function: the queue served every frame, the map sector marked on one frame in eleven.
int bhv_Serve();

// Ids 1000 to 1008 in order, each applied (only 1000 acts).
void fn_Gate_Refresh(ObjRef gate);
// The sector under 1000 on inside its window; past Until it keeps a saved state, else it goes off.
void fn_Gate_Apply(ObjRef gate, std::int32_t id, ObjRef target);
void fn_Gate_Deactivate1003(ObjRef gate);
// A code queued once (code 1 once per load); a full queue drops it.
void fn_Gate_QueueRequest(ObjRef gate, std::int32_t code);
void fn_Gate_QueueFirstRequest(ObjRef gate);
void fn_Gate_ServeRequests(ObjRef gate);

} // namespace scripts::Gate22
