// stand-in: see kickable.h.
#include "scripts/objects/kickable.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Kickable
{

// Only logs the call, with the push split into its three components.
void fn_Kick(ObjRef object, const MATH_Vector& push)
{
    Talvan::LogStandIn("Kickable::fn_Kick", object, {push.x, push.y, push.z});
}

} // namespace scripts::Kickable
