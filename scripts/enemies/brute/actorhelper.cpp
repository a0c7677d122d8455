// stand-in: see actorhelper.h.
#include "scripts/enemies/brute/actorhelper.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::ActorHelper
{

// Nothing is attached: the call only becomes a log entry. The references and integers widen to
// double to share one number list with the floats, in the order owner, object, offset, duration,
// a, b.
void fn_AttachTo(ObjRef helper, ObjRef owner, ObjRef object, const MATH_Vector& offset, float duration,
                 std::int32_t a, std::int32_t b)
{
    Talvan::LogStandIn("ActorHelper::fn_AttachTo", helper,
                       {static_cast<double>(owner), static_cast<double>(object), offset.x, offset.y, offset.z,
                        duration, static_cast<double>(a), static_cast<double>(b)});
}

void fn_Stop(ObjRef effect)
{
    Talvan::LogStandIn("ActorHelper::fn_Stop", effect, {});
}

// The owner goes into the log entry only; neither object is read or changed.
void fn_ReleaseOwner(ObjRef helper, ObjRef owner)
{
    Talvan::LogStandIn("ActorHelper::fn_ReleaseOwner", helper, {static_cast<double>(owner)});
}

} // namespace scripts::ActorHelper
