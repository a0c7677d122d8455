// stand-in: see combat_manager_attackervalue.h.
#include "scripts/enemies/coordination/combat_manager_attackervalue.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Combat_Manager
{

// Keeps nothing on the manager: the call only reaches the log, with attacker, target and value
// converted to double for its argument list.
void fn_Attacker_SetValue(ObjRef manager, ObjRef attacker, ObjRef target, std::int32_t value)
{
    Talvan::LogStandIn("Combat_Manager::fn_Attacker_SetValue", manager,
                       {static_cast<double>(attacker), static_cast<double>(target), static_cast<double>(value)});
}

} // namespace scripts::Combat_Manager
