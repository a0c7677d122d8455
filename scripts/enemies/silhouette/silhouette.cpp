// stand-in: see silhouette.h.
#include "scripts/enemies/silhouette/silhouette.h"

#include "scripts/enemies/common/common_answers.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Silhouette
{

void fn_SpareSlot_Set(ObjRef silhouette, ObjRef weapon, std::int32_t slot)
{
    Talvan::LogStandIn("Silhouette::fn_SpareSlot_Set", silhouette,
                       {static_cast<double>(weapon), static_cast<double>(slot)});
}

void fn_Weapon_Set(ObjRef silhouette, std::int32_t slot, ObjRef channel, ObjRef copy, std::int32_t mode)
{
    Talvan::LogStandIn("Silhouette::fn_Weapon_Set", silhouette,
                       {static_cast<double>(slot), static_cast<double>(channel), static_cast<double>(copy),
                        static_cast<double>(mode)});
}

void fn_Weapon_DropOnGround(ObjRef silhouette, std::int32_t slot)
{
    Talvan::LogStandIn("Silhouette::fn_Weapon_DropOnGround", silhouette, {static_cast<double>(slot)});
}

void fni_GetActorInfo(ObjRef silhouette, std::int32_t* out, std::int32_t flag)
{
    Talvan::LogStandIn("Silhouette::fni_GetActorInfo", silhouette, {static_cast<double>(flag)});
    common::ActorInfo_ModeOnly(kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_ActorMode"), silhouette, out,
                               flag);
}

void fn_Player_Float_Remove(ObjRef silhouette, std::int32_t key)
{
    Talvan::LogStandIn("Silhouette::fn_Player_Float_Remove", silhouette, {static_cast<double>(key)});
}
void fn_Weapon_Drop(ObjRef silhouette)
{
    Talvan::LogStandIn("Silhouette::fn_Weapon_Drop", silhouette, {});
}

} // namespace scripts::Silhouette
