// stand-in: see io_breakablecontainer.h.
#include "scripts/objects/io_breakablecontainer.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::IO_BreakableContainer
{

void fn_BreakBySweep(ObjRef container)
{
    Talvan::LogStandIn("IO_BreakableContainer::fn_BreakBySweep", container, {});
}

} // namespace scripts::IO_BreakableContainer
