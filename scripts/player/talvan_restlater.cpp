// stand-in: see talvan_restlater.h.
#include "scripts/player/talvan_restlater.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Talvan
{

void fn_ReportDeathValue(ObjRef actor, std::int32_t value)
{
    // The log helper takes its values as doubles, which hold a 32-bit integer exactly, so the cast
    // loses nothing.
    LogStandIn("fn_ReportDeathValue", actor, {static_cast<double>(value)});
}

} // namespace scripts::Talvan
