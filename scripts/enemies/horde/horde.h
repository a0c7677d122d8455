// stand-in: the Horde model is not built yet; its message dispatch logs what it is handed, while a test
// records, and does nothing else.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <vector>

namespace scripts::Horde
{

// Runs the actor's handler for message ids 7 (cinematic link), 1 (hurt) and 2 (events); other ids are
// ignored.
void fn_Msg_Dispatch(ObjRef actor, const AI_Message& message);

struct DispatchCall
{
    ObjRef actor;
    AI_Message message;
    bool handled; // the id is one the Horde's handler runs for
};
// The calls since recording was last turned on. Off by default, so that the running game keeps no log.
std::vector<DispatchCall>& DispatchLog();
// Turns recording on or off; either way the log starts empty.
void RecordDispatches(bool on);

} // namespace scripts::Horde
