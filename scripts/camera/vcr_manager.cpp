// stand-in: see vcr_manager.h.
#include "scripts/camera/vcr_manager.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::VCR_Manager
{

void fn_RaiseRewindHold(ObjRef manager, float seconds)
{
    Talvan::LogStandIn("VCR_Manager::fn_RaiseRewindHold", manager, {seconds});
}

void fn_LimitRewind(ObjRef manager, float seconds)
{
    Talvan::LogStandIn("VCR_Manager::fn_LimitRewind", manager, {seconds});
}

} // namespace scripts::VCR_Manager
