// stand-in: see talvan_figurelater.h.
#include "scripts/player/talvan_figurelater.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Talvan
{

// Each function passes its own name, the actor and its arguments to LogStandIn, with integers cast
// to double so that they fit one list beside the floats.
void fn_PlayFigureAction(ObjRef actor, std::int32_t row, float hold)
{
    LogStandIn("fn_PlayFigureAction", actor, {static_cast<double>(row), hold});
}

void fn_PlayFigureIdle(ObjRef actor, std::int32_t row, std::int32_t play, float nextDelay)
{
    LogStandIn("fn_PlayFigureIdle", actor, {static_cast<double>(row), static_cast<double>(play), nextDelay});
}

void fn_UpdateIdleAction(ObjRef actor)
{
    LogStandIn("fn_UpdateIdleAction", actor, {});
}

} // namespace scripts::Talvan
