// stand-in: see enemies_requests.h.
#include "scripts/enemies/coordination/enemies_requests.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Enemies
{

void fn_RequestB_Clear(ObjRef object, std::int32_t flag)
{
    // The flag is cast to double for the log's argument list; the call is only recorded, and
    // request B stays as it was.
    Talvan::LogStandIn("Enemies::fn_RequestB_Clear", object, {static_cast<double>(flag)});
}

void fn_RequestA_Clear(ObjRef object, std::int32_t flag)
{
    Talvan::LogStandIn("Enemies::fn_RequestA_Clear", object, {static_cast<double>(flag)});
}

} // namespace scripts::Enemies
