// stand-in: the take-off and fall entry is not built yet; it logs its arguments and answers what a test
// set (0 otherwise).
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Talvan
{

std::int32_t fn_LeaveGround(ObjRef actor, std::int32_t action, std::int32_t takeOff, std::int32_t jump,
                            std::int32_t transition, std::int32_t transitionFlags, std::int32_t blend,
                            std::int32_t options, std::int32_t notifyCamera, std::int32_t attackKind)
{
    LogStandIn("fn_LeaveGround", actor,
               {static_cast<double>(action), static_cast<double>(takeOff), static_cast<double>(jump),
                static_cast<double>(transition), static_cast<double>(transitionFlags), static_cast<double>(blend),
                static_cast<double>(options), static_cast<double>(notifyCamera), static_cast<double>(attackKind)});
    return static_cast<std::int32_t>(StandInAnswer("fn_LeaveGround"));
}

} // namespace scripts::Talvan
