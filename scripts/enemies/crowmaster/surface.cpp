#include "scripts/enemies/crowmaster/surface.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/coordination/surface_rows.h"
#include "scripts/enemies/crowmaster/crowmaster_answers.h"
#include "scripts/enemies/crowmaster/crowmaster_cinematic.h"
#include "scripts/enemies/crowmaster/crowmaster_ground.h"
#include "scripts/enemies/crowmaster/crowmaster_held.h"
#include "scripts/enemies/crowmaster/crowmaster_hurt.h"
#include "scripts/enemies/crowmaster/crowmaster_membership.h"
#include "scripts/enemies/crowmaster/crowmaster_messages.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_slowmotion.h"
#include "scripts/enemies/crowmaster/crowmaster_visuals.h"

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
    {"CrowMaster::fn_SlowMotion_Clear", Plain<CrowMaster::fn_SlowMotion_Clear>},
    {"CrowMaster::fn_SlowMotion_Arm", Plain<CrowMaster::fn_SlowMotion_Arm>},
    {"CrowMaster::fn_SlowMotion_AddStep",
     [](ObjRef a, int k) { CrowMaster::fn_SlowMotion_AddStep(a, HostileFloat(k), HostileFloat(k + 1)); }},
    {"CrowMaster::fn_SlowMotion_SetStep", [](ObjRef a, int k)
     { CrowMaster::fn_SlowMotion_SetStep(a, HostileInt(k), HostileFloat(k), HostileFloat(k + 1)); }},
    {"CrowMaster::fn_SlowMotion_Rescale",
     [](ObjRef a, int k) { CrowMaster::fn_SlowMotion_Rescale(a, HostileInt(k), HostileFloat(k)); }},
    {"CrowMaster::fn_SlowMotion_ResetTimeFactor", Plain<CrowMaster::fn_SlowMotion_ResetTimeFactor>},
    {"CrowMaster::fn_SlowMotion_PresetEnter", Plain<CrowMaster::fn_SlowMotion_PresetEnter>},
    {"CrowMaster::fn_SlowMotion_PresetRelease", Plain<CrowMaster::fn_SlowMotion_PresetRelease>},
    {"CrowMaster::fn_SlowMotion_HitReaction",
     [](ObjRef a, int k) { CrowMaster::fn_SlowMotion_HitReaction(a, HostileFloat(k)); }},
    {"CrowMaster::fn_SlowMotion_HitBoost",
     [](ObjRef a, int k) { CrowMaster::fn_SlowMotion_HitBoost(a, HostileFloat(k)); }},
    {"CrowMaster::fn_SlowMotion_Update", Plain<CrowMaster::fn_SlowMotion_Update>},
    {"CrowMaster::fn_Soul_SetTimeFactor", WithObject<CrowMaster::fn_Soul_SetTimeFactor>},
    {"CrowMaster::fn_Setup_Actor_Spawner", WithObject<CrowMaster::fn_Setup_Actor_Spawner>},
    {"CrowMaster::fn_Setup_Actor_Location", WithObject<CrowMaster::fn_Setup_Actor_Location>},
    {"CrowMaster::fn_Reference_Add", WithObject<CrowMaster::fn_Reference_Add>},
    {"CrowMaster::fnv_GetAimVector", AskOf<MATH_Vector, CrowMaster::fnv_GetAimVector>},
    {"CrowMaster::fno_FindTarget", AskOf<ObjRef, CrowMaster::fno_FindTarget>},
    {"CrowMaster::fno_FindAttackTarget", AskOf<ObjRef, CrowMaster::fno_FindAttackTarget>},
    {"CrowMaster::fnb_Attack_IsNear", Ask<CrowMaster::fnb_Attack_IsNear>},
    {"CrowMaster::fnb_Attack_IsAllowed",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         CrowMaster::fnb_Attack_IsAllowed(a, &out, Other(a, k), HostileInt(k));
     }},
    {"CrowMaster::fnb_Distance_InBand",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         CrowMaster::fnb_Distance_InBand(a, &out, Other(a, k), HostileInt(k), HostileInt(k + 1));
     }},
    {"CrowMaster::fn_Alert_SetA", [](ObjRef a, int k) { CrowMaster::fn_Alert_SetA(a, HostileVector(k)); }},
    {"CrowMaster::fnb_ActorComm_InteractCheck",
     [](ObjRef a, int k)
     {
         AI_Message request{};
         request.sender = Other(a, k);
         request.id = HostileInt(k);
         std::int32_t out = 0;
         CrowMaster::fnb_ActorComm_InteractCheck(a, &out, request);
     }},
    {"CrowMaster::fnb_Action_IsCombatTurn", AskIndex<std::int32_t, CrowMaster::fnb_Action_IsCombatTurn>},
    {"CrowMaster::fnb_Action_InRangeA", AskIndex<std::int32_t, CrowMaster::fnb_Action_InRangeA>},
    {"CrowMaster::fnb_Action_InRangeB", AskIndex<std::int32_t, CrowMaster::fnb_Action_InRangeB>},
    {"CrowMaster::fn_Actions_Merge", Plain<CrowMaster::fn_Actions_Merge>},
    {"CrowMaster::fn_FX_Element_SetState",
     [](ObjRef a, int k) { CrowMaster::fn_FX_Element_SetState(a, HostileInt(k), HostileInt(k + 1)); }},
    {"CrowMaster::fn_Weapon_AttachToHand", WithObject<CrowMaster::fn_Weapon_AttachToHand>},
    {"CrowMaster::fn_Hold_Attach", AtIndex<CrowMaster::fn_Hold_Attach>},
    {"CrowMaster::fn_Attachment_Create", [](ObjRef a, int k)
     { CrowMaster::fn_Attachment_Create(a, HostileInt(k), HostileInt(k + 1), Other(a, k)); }},
    {"CrowMaster::fn_Attachment_Release",
     [](ObjRef a, int k) { CrowMaster::fn_Attachment_Release(a, HostileInt(k), HostileInt(k + 1)); }},
    {"CrowMaster::fn_Template_SpawnAtActor", Plain<CrowMaster::fn_Template_SpawnAtActor>},
    {"CrowMaster::fn_Cinematic_End", Plain<CrowMaster::fn_Cinematic_End>},
    {"CrowMaster::fnb_Cinematic_IsEntryDone", Ask<CrowMaster::fnb_Cinematic_IsEntryDone>},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::crowmaster
