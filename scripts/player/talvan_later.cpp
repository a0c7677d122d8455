// stand-in: the rewind recorder is not built yet; each of its procedures logs its arguments (see
// talvan_calllog.h).
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Talvan
{

void fn_UpdateRewindRecording(ObjRef actor)
{
    LogStandIn("fn_UpdateRewindRecording", actor, {});
}

void fn_RequestRewindBudget(ObjRef actor, float seconds)
{
    LogStandIn("fn_RequestRewindBudget", actor, {seconds});
}

} // namespace scripts::Talvan
