// stand-in: see hint_manager.h.
#include "scripts/objects/hint_manager.h"

namespace scripts::Hint_Manager
{
namespace
{
bool g_recording = false;
} // namespace

void fn_OnActorComm(ObjRef listener, AI_Message*, const AI_Message& request)
{
    if (g_recording)
    {
        HeardLog().push_back({listener, request});
    }
}

std::vector<HeardRequest>& HeardLog()
{
    static std::vector<HeardRequest> log;
    return log;
}

void RecordHeard(bool on)
{
    g_recording = on;
    HeardLog().clear();
}

} // namespace scripts::Hint_Manager
