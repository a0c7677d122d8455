// stand-in: see sivrena_standins.h.
#include "scripts/enemies/boss_fights/sivrena_standins.h"

#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/common/common_answers.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Sivrena
{

void fnb_Navigation_BlockedAhead(ObjRef actor, std::int32_t* out, std::int32_t which)
{
    Talvan::LogStandIn("Sivrena::fnb_Navigation_BlockedAhead", actor, {static_cast<double>(which)});
    *out = 0;
}

void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flag)
{
    Talvan::LogStandIn("Sivrena::fni_GetActorInfo", actor, {static_cast<double>(flag)});
    common::ActorInfo_ModeOnly(kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_Mode"), actor, out, flag);
}

void fnb_ActorComm_Ask(ObjRef actor, std::int32_t* out, ObjRef, std::int32_t category, std::int32_t question,
                       std::int32_t parameter)
{
    Talvan::LogStandIn(
        "Sivrena::fnb_ActorComm_Ask", actor,
        {static_cast<double>(category), static_cast<double>(question), static_cast<double>(parameter)});
    *out = 0;
}

void fnb_Target_WithinReach(ObjRef actor, std::int32_t* out, ObjRef, std::int32_t useReach,
                            std::int32_t addExtra)
{
    Talvan::LogStandIn("Sivrena::fnb_Target_WithinReach", actor,
                       {static_cast<double>(useReach), static_cast<double>(addExtra)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Sivrena::fnb_Target_WithinReach"));
}

void fnb_SetupFlag(ObjRef actor, std::int32_t* out, std::int32_t flag)
{
    Talvan::LogStandIn("Sivrena::fnb_SetupFlag", actor, {static_cast<double>(flag)});
    *out = 0;
}

void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a,
                      std::int32_t b)
{
    Talvan::LogStandIn("Sivrena::fn_Action_Change", actor,
                       {static_cast<double>(action), static_cast<double>(transition), static_cast<double>(a),
                        static_cast<double>(b)});
}

void fn_Behaviour_Switch(ObjRef actor, std::uint32_t behaviour)
{
    Talvan::LogStandIn("Sivrena::fn_Behaviour_Switch", actor, {static_cast<double>(behaviour)});
}

void fn_Mode_Set(ObjRef actor, std::int32_t mode)
{
    Talvan::LogStandIn("Sivrena::fn_Mode_Set", actor, {static_cast<double>(mode)});
}

void fn_Player_Float_Remove(ObjRef actor, std::int32_t key)
{
    Talvan::LogStandIn("Sivrena::fn_Player_Float_Remove", actor, {static_cast<double>(key)});
}

} // namespace scripts::Sivrena
