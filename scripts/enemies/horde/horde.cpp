// stand-in: see horde.h.
#include "scripts/enemies/horde/horde.h"

namespace scripts::Horde
{

// Appends each dispatched message with its actor to one function-local static log, which callers
// read by reference.
void fn_Msg_Dispatch(ObjRef actor, const AI_Message& message)
{
    DispatchLog().push_back({actor, message});
}

std::vector<DispatchCall>& DispatchLog()
{
    static std::vector<DispatchCall> log;
    return log;
}

} // namespace scripts::Horde
