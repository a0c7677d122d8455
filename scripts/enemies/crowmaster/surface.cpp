#include "scripts/enemies/crowmaster/surface.h"

#include "scripts/enemies/coordination/surface_rows.h"
#include "scripts/enemies/crowmaster/crowmaster_actions.h"
#include "scripts/enemies/crowmaster/crowmaster_comm.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_ground.h"
#include "scripts/enemies/crowmaster/crowmaster_hits.h"
#include "scripts/enemies/crowmaster/crowmaster_hurt.h"
#include "scripts/enemies/crowmaster/crowmaster_membership.h"
#include "scripts/enemies/crowmaster/crowmaster_messages.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"

namespace scripts::crowmaster
{
namespace
{
using namespace scripts::coordination::surface_rows;

constexpr SurfaceRow kRows[] = {
    {"CrowMaster::fn_Navigation_UpdateState", Plain<CrowMaster::fn_Navigation_UpdateState>},
    {"CrowMaster::fn_Grid_ReleaseCell", Plain<CrowMaster::fn_Grid_ReleaseCell>},
    {"CrowMaster::fn_Grid_OccupyCell", Plain<CrowMaster::fn_Grid_OccupyCell>},
    {"CrowMaster::fn_Target_SmoothSpeed",
     [](ObjRef a, int k) { CrowMaster::fn_Target_SmoothSpeed(a, HostileVector(k)); }},
    {"CrowMaster::fn_Navigation_SmoothSpeed",
     [](ObjRef a, int k) { CrowMaster::fn_Navigation_SmoothSpeed(a, HostileVector(k)); }},
    {"CrowMaster::fn_Target_ResetSpeedSamples",
     [](ObjRef a, int k) { CrowMaster::fn_Target_ResetSpeedSamples(a, HostileVector(k)); }},
    {"CrowMaster::fn_SetDestination",
     [](ObjRef a, int k) { CrowMaster::fn_SetDestination(a, HostileVector(k)); }},
    {"CrowMaster::fn_SetTarget", WithObject<CrowMaster::fn_SetTarget>},
    {"CrowMaster::fn_Sight_Update", Plain<CrowMaster::fn_Sight_Update>},
    {"CrowMaster::fn_Msg_SendHurt",
     [](ObjRef a, int k)
     {
         CrowMaster::fn_Msg_SendHurt(a, Other(a, k), HostileInt(k), HostileInt(k + 1), HostileInt(k + 2),
                                     HostileInt(k + 3), HostileInt(k + 4), HostileInt(k + 5), HostileFloat(k),
                                     HostileVector(k), HostileFloat(k + 1));
     }},
    {"CrowMaster::fn_Soul_NotifyNearCamera", AtIndex<CrowMaster::fn_Soul_NotifyNearCamera>},
    {"CrowMaster::fn_CombatManager_Toggle", AtIndex<CrowMaster::fn_CombatManager_Toggle>},
    {"CrowMaster::fn_Fight_AttackDone", AtIndex<CrowMaster::fn_Fight_AttackDone>},
    {"CrowMaster::fn_CryForHelp_AddZone", WithObject<CrowMaster::fn_CryForHelp_AddZone>},
    {"CrowMaster::fni_GetHurtSide", Ask<CrowMaster::fni_GetHurtSide>},
    {"CrowMaster::fn_Hurt_Clear", Plain<CrowMaster::fn_Hurt_Clear>},
    {"CrowMaster::fni_SelectByGroundNormal",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         CrowMaster::fni_SelectByGroundNormal(a, &out, HostileInt(k), HostileInt(k + 1));
     }},
    {"CrowMaster::fn_ActionHistory_Push", TwoInts<CrowMaster::fn_ActionHistory_Push>},
    {"CrowMaster::fn_Action_Set", TwoInts<CrowMaster::fn_Action_Set>},
    {"CrowMaster::fnb_Action_InSetA", Ask<CrowMaster::fnb_Action_InSetA>},
    {"CrowMaster::fnb_Action_InSetB", Ask<CrowMaster::fnb_Action_InSetB>},
    {"CrowMaster::fn_SetActorMode", AtIndex<CrowMaster::fn_SetActorMode>},
    {"CrowMaster::fnm_ActorComm", Converse<CrowMaster::fnm_ActorComm>},
    {"CrowMaster::fnm_ActorComm_State", Answer<CrowMaster::fnm_ActorComm_State>},
    {"CrowMaster::fnm_ActorComm_Queries", Answer<CrowMaster::fnm_ActorComm_Queries>},
    {"CrowMaster::fnb_ActorComm_Ask", Question<CrowMaster::fnb_ActorComm_Ask>},
    {"CrowMaster::fn_ActorComm_NotifyCamera", TwoInts<CrowMaster::fn_ActorComm_NotifyCamera>},
    {"CrowMaster::fn_Hurt_History_Add", WithObject<CrowMaster::fn_Hurt_History_Add>},
    {"CrowMaster::fn_Setup_Pelvis", Plain<CrowMaster::fn_Setup_Pelvis>},
    {"CrowMaster::fn_Visual_ShareChannels",
     [](ObjRef a, int k) { CrowMaster::fn_Visual_ShareChannels(a, Other(a, k), Other(a, k + 1)); }},
    {"CrowMaster::fn_ShapeChannels_Hide", Plain<CrowMaster::fn_ShapeChannels_Hide>},
    {"CrowMaster::fn_ShapeSelection_Apply",
     [](ObjRef a, int k) { CrowMaster::fn_ShapeSelection_Apply(a, HostileInt(k), Other(a, k)); }},
    {"CrowMaster::fn_Shape_Mdf46_Toggle", [](ObjRef a, int k)
     { CrowMaster::fn_Shape_Mdf46_Toggle(a, Other(a, k), HostileInt(k), HostileInt(k + 1)); }},
    {"CrowMaster::fn_Cloth_Reset", Plain<CrowMaster::fn_Cloth_Reset>},
    {"CrowMaster::fn_Cloth_Toggle", AtIndex<CrowMaster::fn_Cloth_Toggle>},
    {"CrowMaster::fn_Fall_Start", AtIndex<CrowMaster::fn_Fall_Start>},
    {"CrowMaster::fn_Setup_Weapon", WithObject<CrowMaster::fn_Setup_Weapon>},
    {"CrowMaster::fni_Life_GetTier", Ask<CrowMaster::fni_Life_GetTier>},
    {"CrowMaster::fn_Spawner_ReleaseReference", Plain<CrowMaster::fn_Spawner_ReleaseReference>},
    {"CrowMaster::fn_Death_Start", Plain<CrowMaster::fn_Death_Start>},
    {"CrowMaster::fn_Dialog_RandomPlay", AtIndex<CrowMaster::fn_Dialog_RandomPlay>},
    {"CrowMaster::fn_Dialog_EndSpeech", Plain<CrowMaster::fn_Dialog_EndSpeech>},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::crowmaster
