// stand-in: see crowmaster_standins.h.
#include "scripts/enemies/crowmaster/crowmaster_standins.h"

#include "scripts/enemies/common/common_answers.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::CrowMaster
{

void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flag)
{
    Talvan::LogStandIn("CrowMaster::fni_GetActorInfo", actor, {static_cast<double>(flag)});
    common::ActorInfo_ModeOnly(kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_ActorMode"), actor, out, flag);
}
void fn_Weapon_Drop(ObjRef actor)
{
    Talvan::LogStandIn("CrowMaster::fn_Weapon_Drop", actor, {});
}

} // namespace scripts::CrowMaster
