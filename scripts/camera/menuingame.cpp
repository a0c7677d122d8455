// stand-in: see menuingame.h.
#include "scripts/camera/menuingame.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::MenuInGame
{

void fn_CurrentSectorChange(ObjRef menu, std::int32_t* out, std::int32_t value)
{
    Talvan::LogStandIn("MenuInGame::fn_CurrentSectorChange", menu, {static_cast<double>(value)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("MenuInGame::fn_CurrentSectorChange", 1.0));
}

void fn_OpenGameOverPage(ObjRef menu)
{
    Talvan::LogStandIn("MenuInGame::fn_OpenGameOverPage", menu, {});
}

} // namespace scripts::MenuInGame
