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

void fnf_GetAttackRange(ObjRef actor, float* out, std::int32_t action)
{
    Talvan::LogStandIn("Silhouette::fnf_GetAttackRange", actor, {static_cast<double>(action)});
    *out = static_cast<float>(Talvan::StandInAnswer("Silhouette::fnf_GetAttackRange"));
}

void fn_Appear_RestoreInitAction(ObjRef actor)
{
    Talvan::LogStandIn("Silhouette::fn_Appear_RestoreInitAction", actor, {});
}

void fn_ZoneA_Change(ObjRef actor, std::int32_t set, std::int32_t clear)
{
    Talvan::LogStandIn("Silhouette::fn_ZoneA_Change", actor,
                       {static_cast<double>(set), static_cast<double>(clear)});
}

void fn_Body_SetType28Option(ObjRef actor, std::int32_t on)
{
    Talvan::LogStandIn("Silhouette::fn_Body_SetType28Option", actor, {static_cast<double>(on)});
}

void fn_ShapeChannels_CopyUpdate(ObjRef actor, ObjRef partner, ObjRef object, std::int32_t options)
{
    Talvan::LogStandIn(
        "Silhouette::fn_ShapeChannels_CopyUpdate", actor,
        {static_cast<double>(partner), static_cast<double>(object), static_cast<double>(options)});
}

void fnb_ActorFlags_Test(ObjRef actor, std::int32_t* out, std::int32_t mask)
{
    Talvan::LogStandIn("Silhouette::fnb_ActorFlags_Test", actor, {static_cast<double>(mask)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Silhouette::fnb_ActorFlags_Test"));
}

} // namespace scripts::Silhouette
