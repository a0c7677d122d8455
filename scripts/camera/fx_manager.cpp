// stand-in: see fx_manager.h.
#include "scripts/camera/fx_manager.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::FX_Manager
{

void fn_Rumble_Add(ObjRef manager, std::int32_t mode, float seconds, std::int32_t strengthA,
                   std::int32_t strengthB)
{
    Talvan::LogStandIn(
        "FX_Manager::fn_Rumble_Add", manager,
        {static_cast<double>(mode), seconds, static_cast<double>(strengthA), static_cast<double>(strengthB)});
}

void fn_Hit(ObjRef manager, const MATH_Vector& shake, const MATH_Vector& rumble, std::int32_t tintMode)
{
    Talvan::LogStandIn("FX_Manager::fn_Hit", manager,
                       {shake.x, shake.y, shake.z, rumble.x, rumble.y, rumble.z, static_cast<double>(tintMode)});
}

} // namespace scripts::FX_Manager
