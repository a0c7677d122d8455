// stand-in: see sivrena_standins.h.
#include "scripts/enemies/boss_fights/sivrena_standins.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Sivrena
{

void fn_SlowMotion_Update(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_SlowMotion_Update", actor, {});
}

void fn_Clear1100(ObjRef actor, std::int32_t index)
{
    Talvan::LogStandIn("Sivrena::fn_Clear1100", actor, {static_cast<double>(index)});
}

void fnb_Slot_MoveWanted(ObjRef actor, std::int32_t* out)
{
    Talvan::LogStandIn("Sivrena::fnb_Slot_MoveWanted", actor, {});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Sivrena::fnb_Slot_MoveWanted"));
}

void fni_Slot_MoveAction(ObjRef actor, std::int32_t* out)
{
    Talvan::LogStandIn("Sivrena::fni_Slot_MoveAction", actor, {});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Sivrena::fni_Slot_MoveAction", -1));
}

void fn_Spawned_Attach(ObjRef actor, ObjRef object)
{
    Talvan::LogStandIn("Sivrena::fn_Spawned_Attach", actor, {static_cast<double>(object)});
}

} // namespace scripts::Sivrena
