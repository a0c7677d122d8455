// stand-in: see global.h.
#include "scripts/camera/global.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Global
{

void fn_EnterArea(ObjRef global, std::int32_t stage)
{
    Talvan::LogStandIn("Global::fn_EnterArea", global, {static_cast<double>(stage)});
}

} // namespace scripts::Global
