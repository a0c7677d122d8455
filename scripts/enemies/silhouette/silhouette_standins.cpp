// stand-in: see silhouette_standins.h.
#include "scripts/enemies/silhouette/silhouette_standins.h"

#include "engine/ai/aimessages.h"
#include "platform/addr32.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Silhouette
{

void fn_Action_OnLeave(ObjRef actor, std::int32_t action, std::int32_t a, std::int32_t b)
{
    Talvan::LogStandIn("Silhouette::fn_Action_OnLeave", actor,
                       {static_cast<double>(action), static_cast<double>(a), static_cast<double>(b)});
}

void fn_Action_OnEnter(ObjRef actor, std::int32_t action, std::int32_t a, std::int32_t b)
{
    Talvan::LogStandIn("Silhouette::fn_Action_OnEnter", actor,
                       {static_cast<double>(action), static_cast<double>(a), static_cast<double>(b)});
}

void fn_Behaviour_OnSwitch(ObjRef actor, AI_Function* function)
{
    Talvan::LogStandIn("Silhouette::fn_Behaviour_OnSwitch", actor,
                       {static_cast<double>(ADDR32_FromPtr(function))});
}

void fn_Setup_Online(ObjRef actor)
{
    Talvan::LogStandIn("Silhouette::fn_Setup_Online", actor, {});
}

void fn_Setup_Offline(ObjRef actor)
{
    Talvan::LogStandIn("Silhouette::fn_Setup_Offline", actor, {});
}

void fn_Setup_Reactivate(ObjRef actor)
{
    Talvan::LogStandIn("Silhouette::fn_Setup_Reactivate", actor, {});
}

void fn_Setup_Release(ObjRef actor)
{
    Talvan::LogStandIn("Silhouette::fn_Setup_Release", actor, {});
}

void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flag)
{
    Talvan::LogStandIn("Silhouette::fni_GetActorInfo", actor, {static_cast<double>(flag)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Silhouette::fni_GetActorInfo"));
}

void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request)
{
    Talvan::LogStandIn("Silhouette::fnm_ActorComm_Interact", actor,
                       {static_cast<double>(request->id), static_cast<double>(request->sender)});
}

void fn_FX_HitImpact(ObjRef actor, ObjRef weapon)
{
    Talvan::LogStandIn("Silhouette::fn_FX_HitImpact", actor, {static_cast<double>(weapon)});
}

} // namespace scripts::Silhouette
