// stand-in: see enemies_fightmanager_actortimer.h.
#include "scripts/enemies/coordination/enemies_fightmanager_actortimer.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Enemies_FightManager
{

void fn_Actor_ClearTimer(ObjRef manager, ObjRef actor, std::int32_t timer)
{
    // A double holds every 32-bit integer exactly, so the timer number reaches the log unrounded;
    // no timer value changes here.
    Talvan::LogStandIn("Enemies_FightManager::fn_Actor_ClearTimer", manager,
                       {static_cast<double>(actor), static_cast<double>(timer)});
}

} // namespace scripts::Enemies_FightManager
