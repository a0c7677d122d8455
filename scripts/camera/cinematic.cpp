// stand-in: see cinematic.h.
#include "scripts/camera/cinematic.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Cinematic
{

void fni_IsCinematicRunning(ObjRef, std::int32_t* out)
{
    *out = RunningAnswer();
}

std::int32_t& RunningAnswer()
{
    static std::int32_t answer = 0;
    return answer;
}

void fn_RaiseRunningCount(ObjRef interface)
{
    Talvan::LogStandIn("Cinematic::fn_RaiseRunningCount", interface, {});
}

void fn_TakeOver(ObjRef camera, ObjRef cinematic, ObjRef target, std::int32_t mode)
{
    Talvan::LogStandIn("Cinematic::fn_TakeOver", camera,
                       {static_cast<double>(cinematic), static_cast<double>(target), static_cast<double>(mode)});
}

} // namespace scripts::Cinematic
