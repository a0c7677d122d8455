// stand-in: the target search around the sight belongs to a later part of the player. It logs its
// arguments (see talvan_calllog.h) and answers what a test set (no target).
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Talvan
{

void fn_FindTargetAround(ObjRef actor, ObjRef* out, std::uint32_t model, float angle, float range)
{
    LogStandIn("fn_FindTargetAround", actor, {static_cast<double>(model), angle, range});
    *out = static_cast<ObjRef>(StandInAnswer("fn_FindTargetAround"));
}

} // namespace scripts::Talvan
