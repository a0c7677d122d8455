// stand-in: see silhouette.h.
#include "scripts/enemies/silhouette/silhouette.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Silhouette
{

void fn_SpareSlot_Set(ObjRef silhouette, ObjRef weapon, std::int32_t slot)
{
    Talvan::LogStandIn("Silhouette::fn_SpareSlot_Set", silhouette,
                       {static_cast<double>(weapon), static_cast<double>(slot)});
}

} // namespace scripts::Silhouette
