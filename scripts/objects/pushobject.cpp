// stand-in: see pushobject.h.
#include "scripts/objects/pushobject.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::PushObject
{

// The call is logged under the same name that the answer is looked up by, and the cast to an
// integer drops any fraction of a set answer.
void fnb_CanMove(ObjRef object, std::int32_t* out, const MATH_Vector& direction)
{
    Talvan::LogStandIn("PushObject::fnb_CanMove", object, {direction.x, direction.y, direction.z});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("PushObject::fnb_CanMove", 1.0));
}

} // namespace scripts::PushObject
