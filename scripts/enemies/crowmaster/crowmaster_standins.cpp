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
void fn_Behaviour_Switch(ObjRef actor, std::uint32_t behaviour)
{
    Talvan::LogStandIn("CrowMaster::fn_Behaviour_Switch", actor, {static_cast<double>(behaviour)});
}

void fn_SetActorMode(ObjRef actor, std::int32_t mode)
{
    Talvan::LogStandIn("CrowMaster::fn_SetActorMode", actor, {static_cast<double>(mode)});
}

void fn_SetAction(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a, std::int32_t b)
{
    Talvan::LogStandIn("CrowMaster::fn_SetAction", actor,
                       {static_cast<double>(action), static_cast<double>(transition), static_cast<double>(a),
                        static_cast<double>(b)});
}

void fn_Cinematic_FirstEffect(ObjRef actor, std::int32_t on)
{
    Talvan::LogStandIn("CrowMaster::fn_Cinematic_FirstEffect", actor, {static_cast<double>(on)});
}

void fn_Cinematic_SecondEffect(ObjRef actor, std::int32_t on)
{
    Talvan::LogStandIn("CrowMaster::fn_Cinematic_SecondEffect", actor, {static_cast<double>(on)});
}

} // namespace scripts::CrowMaster
