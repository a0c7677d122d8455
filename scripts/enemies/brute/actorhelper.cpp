// stand-in: see actorhelper.h.
#include "scripts/enemies/brute/actorhelper.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::ActorHelper
{

void fn_Stop(ObjRef effect)
{
    Talvan::LogStandIn("ActorHelper::fn_Stop", effect, {});
}

void fn_ReleaseOwner(ObjRef helper, ObjRef owner)
{
    Talvan::LogStandIn("ActorHelper::fn_ReleaseOwner", helper, {static_cast<double>(owner)});
}

} // namespace scripts::ActorHelper
