// stand-in: see fn_Msg_Dispatch in horde.h.
#include "scripts/enemies/horde/horde.h"

namespace scripts::Horde
{
namespace
{
bool g_recording = false;
} // namespace

// Outside recording a call has no effect. Ids 1, 2 and 7 are logged as handled, others as not.
void fn_Msg_Dispatch(ObjRef actor, const AI_Message& message)
{
    if (g_recording)
    {
        const bool handled = message.id == 7 || message.id == 1 || message.id == 2;
        DispatchLog().push_back({actor, message, handled});
    }
}

std::vector<DispatchCall>& DispatchLog()
{
    static std::vector<DispatchCall> log;
    return log;
}

// Switching either way empties the log, so read it before recording stops.
void RecordDispatches(bool on)
{
    g_recording = on;
    DispatchLog().clear();
}

} // namespace scripts::Horde
