// stand-in: see actorhelper.h.
#include "scripts/enemies/brute/actorhelper.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::ActorHelper
{

void fn_AttachTo(ObjRef helper, ObjRef owner, ObjRef object, const MATH_Vector& offset, float duration,
                 std::int32_t a, std::int32_t b)
{
    Talvan::LogStandIn("ActorHelper::fn_AttachTo", helper,
                       {static_cast<double>(owner), static_cast<double>(object), offset.x, offset.y, offset.z,
                        duration, static_cast<double>(a), static_cast<double>(b)});
}

} // namespace scripts::ActorHelper
