// stand-in: see actorhelper_standins.h.
#include "scripts/enemies/brute/actorhelper_standins.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::ActorHelper
{

// Only logs: the actor reference widens to double for the number list, and the holder stays
// unchanged.
void fn_ReleaseOwner(ObjRef holder, ObjRef actor)
{
    Talvan::LogStandIn("ActorHelper::fn_ReleaseOwner", holder, {static_cast<double>(actor)});
}

} // namespace scripts::ActorHelper
