// stand-in: the landing-zone announcement is not built yet; it logs its arguments (see talvan_calllog.h).
// The hang type is set from the element's flags with its action set and hand offset, as the hang behaviours
// read them.
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_motionlater.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
bool HasAny(std::int32_t flags, std::int32_t group)
{
    return (flags & group) != 0;
}
} // namespace

void fn_AnnounceLandingZone(ObjRef actor, const MATH_Vector& point, ObjRef owner)
{
    LogStandIn("fn_AnnounceLandingZone", actor, {point.x, point.y, point.z, static_cast<double>(owner)});
}

} // namespace scripts::Talvan
