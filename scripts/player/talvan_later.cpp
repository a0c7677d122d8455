// stand-in: the rewind recorder and the stick angle are not built yet; each
// logs its arguments (see talvan_calllog.h) and the stick angle answers what a test set (0 otherwise).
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

void fn_GetStickAngle(ObjRef actor, float* out, std::int32_t mode)
{
    LogStandIn("fn_GetStickAngle", actor, {static_cast<double>(mode)});
    *out = static_cast<float>(StandInAnswer("fn_GetStickAngle"));
}

} // namespace scripts::Talvan
