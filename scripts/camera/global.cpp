// stand-in: see global.h.
#include "scripts/camera/global.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Global
{

// Passes its name and the object to the call log and does nothing else.
void fn_ShowTimeAttackResults(ObjRef global)
{
    Talvan::LogStandIn("Global::fn_ShowTimeAttackResults", global, {});
}

} // namespace scripts::Global
