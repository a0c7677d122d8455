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

void fn_SetHangTypeFromFlags(ObjRef actor, std::int32_t flags)
{
    Procedure frame(actor, kModel);
    std::int32_t type = 0;
    if (HasAny(flags, 0x402403))
    {
        type = flags == 0x400 || flags == 0x400000 ? 4 : 1;
    }
    else if (HasAny(flags, 0xBC00C))
    {
        type = flags == 0x80000 ? 8 : 2;
    }
    else if (HasAny(flags, 0x1000))
    {
        type = 16;
    }
    else if (HasAny(flags, 0x40000))
    {
        type = 32;
    }
    else
    {
        Diag_Hook("Invalid hang type", {static_cast<float>(flags)});
        return;
    }
    Set(frame.instance(), mi_LedgeKind, type);
    fn_SetupHangType(actor);
}

} // namespace scripts::Talvan
