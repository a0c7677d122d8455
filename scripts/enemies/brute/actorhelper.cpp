// stand-in: see actorhelper.h.
#include "scripts/enemies/brute/actorhelper.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::ActorHelper
{

void fn_Stop(ObjRef effect)
{
    Talvan::LogStandIn("ActorHelper::fn_Stop", effect, {});
}

} // namespace scripts::ActorHelper
