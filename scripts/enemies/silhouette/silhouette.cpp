// stand-in: see silhouette.h.
#include "scripts/enemies/silhouette/silhouette.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Silhouette
{

void fn_SpareSlot_Set(ObjRef silhouette, ObjRef weapon, std::int32_t slot)
{
    // Handles and numbers share one list of doubles, in parameter order; a 32-bit slot converts
    // without loss.
    Talvan::LogStandIn("Silhouette::fn_SpareSlot_Set", silhouette,
                       {static_cast<double>(weapon), static_cast<double>(slot)});
}

void fn_Weapon_Set(ObjRef silhouette, std::int32_t slot, ObjRef channel, ObjRef copy, std::int32_t mode)
{
    // The actor is passed on its own, so the list starts with the slot.
    Talvan::LogStandIn("Silhouette::fn_Weapon_Set", silhouette,
                       {static_cast<double>(slot), static_cast<double>(channel), static_cast<double>(copy),
                        static_cast<double>(mode)});
}

void fn_Weapon_DropOnGround(ObjRef silhouette, std::int32_t slot)
{
    Talvan::LogStandIn("Silhouette::fn_Weapon_DropOnGround", silhouette, {static_cast<double>(slot)});
}

void fn_Weapon_Drop(ObjRef silhouette)
{
    // Nothing but the actor is known about this call, so the list is empty.
    Talvan::LogStandIn("Silhouette::fn_Weapon_Drop", silhouette, {});
}

} // namespace scripts::Silhouette
