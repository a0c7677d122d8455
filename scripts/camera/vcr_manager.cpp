// stand-in: see vcr_manager.h.
#include "scripts/camera/vcr_manager.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::VCR_Manager
{

void fn_RaiseRewindHold(ObjRef manager, float seconds)
{
    Talvan::LogStandIn("VCR_Manager::fn_RaiseRewindHold", manager, {seconds});
}

void fn_StartRewind(ObjRef manager, std::int32_t* started, float seconds, std::int32_t a, std::int32_t b)
{
    Talvan::LogStandIn("VCR_Manager::fn_StartRewind", manager,
                       {seconds, static_cast<double>(a), static_cast<double>(b)});
    *started = static_cast<std::int32_t>(Talvan::StandInAnswer("VCR_Manager::fn_StartRewind"));
}

} // namespace scripts::VCR_Manager
