#include "scripts/enemies/pursuer/surface.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/coordination/surface_rows.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_answers.h"
#include "scripts/enemies/pursuer/morvek_body.h"
#include "scripts/enemies/pursuer/morvek_cinematic.h"
#include "scripts/enemies/pursuer/morvek_comm.h"
#include "scripts/enemies/pursuer/morvek_fx.h"
#include "scripts/enemies/pursuer/morvek_hits.h"
#include "scripts/enemies/pursuer/morvek_messages.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_sides.h"
#include "scripts/enemies/pursuer/morvek_visuals.h"

namespace scripts::pursuer
{
namespace
{
using namespace scripts::coordination::surface_rows;

constexpr SurfaceRow kRows[] = {
    {"Morvek::fn_Navigation_UpdateState", Plain<Morvek::fn_Navigation_UpdateState>},
    {"Morvek::fn_Grid_ReleaseCell", Plain<Morvek::fn_Grid_ReleaseCell>},
    {"Morvek::fn_Grid_OccupyCell", Plain<Morvek::fn_Grid_OccupyCell>},
    {"Morvek::fn_Grid_UpdateOccupiedCell", Plain<Morvek::fn_Grid_UpdateOccupiedCell>},
    {"Morvek::fn_Target_SmoothSpeed",
     [](ObjRef a, int k) { Morvek::fn_Target_SmoothSpeed(a, HostileVector(k)); }},
    {"Morvek::fn_Navigation_SmoothSpeed",
     [](ObjRef a, int k) { Morvek::fn_Navigation_SmoothSpeed(a, HostileVector(k)); }},
    {"Morvek::fn_Target_ResetSpeedSamples",
     [](ObjRef a, int k) { Morvek::fn_Target_ResetSpeedSamples(a, HostileVector(k)); }},
    {"Morvek::fn_Navigation_FindPath",
     [](ObjRef a, int k) { Morvek::fn_Navigation_FindPath(a, HostileVector(k)); }},
    {"Morvek::fn_Navigation_PathAvoidWalls", AtIndex<Morvek::fn_Navigation_PathAvoidWalls>},
    {"Morvek::fn_Navigation_ResetPath", Plain<Morvek::fn_Navigation_ResetPath>},
    {"Morvek::fn_Navigation_ClearCheckDelay", Plain<Morvek::fn_Navigation_ClearCheckDelay>},
    {"Morvek::fnb_Navigation_HasPath", Ask<Morvek::fnb_Navigation_HasPath>},
    {"Morvek::fn_Navigation_UpdateRequest", Plain<Morvek::fn_Navigation_UpdateRequest>},
    {"Morvek::fn_Navigation_PathCleanUp", AskIndex<std::int32_t, Morvek::fn_Navigation_PathCleanUp>},
    {"Morvek::fn_Navigation_PathDebugDisplay", Plain<Morvek::fn_Navigation_PathDebugDisplay>},
    {"Morvek::fn_Navigation_CheckTargetMoved", Plain<Morvek::fn_Navigation_CheckTargetMoved>},
    {"Morvek::fnb_Fight_IsIdle", Ask<Morvek::fnb_Fight_IsIdle>},
    {"Morvek::fn_Navigation_FollowPath", Plain<Morvek::fn_Navigation_FollowPath>},
    {"Morvek::fn_Navigation_AimAtPathPoint", Plain<Morvek::fn_Navigation_AimAtPathPoint>},
    {"Morvek::fn_SetDestination", [](ObjRef a, int k) { Morvek::fn_SetDestination(a, HostileVector(k)); }},
    {"Morvek::fn_Msg_SendHurt",
     [](ObjRef a, int k)
     {
         Morvek::fn_Msg_SendHurt(a, Other(a, k), HostileInt(k), HostileInt(k + 1), HostileInt(k + 2),
                                 HostileInt(k + 3), HostileInt(k + 4), HostileInt(k + 5), HostileFloat(k),
                                 HostileVector(k), HostileFloat(k + 1));
     }},
    {"Morvek::fn_Camera_PursuitStart", WithObject<Morvek::fn_Camera_PursuitStart>},
    {"Morvek::fn_Camera_PursuitEnd", WithObject<Morvek::fn_Camera_PursuitEnd>},
    {"Morvek::fn_Camera_FightStart", WithObject<Morvek::fn_Camera_FightStart>},
    {"Morvek::fn_Camera_Death", WithObject<Morvek::fn_Camera_Death>},
    {"Morvek_Tentacule::fn_Msg_SendHurt",
     [](ObjRef a, int k)
     {
         Morvek_Tentacule::fn_Msg_SendHurt(
             a, Other(a, k), HostileInt(k), HostileInt(k + 1), HostileInt(k + 2), HostileInt(k + 3),
             HostileInt(k + 4), HostileInt(k + 5), HostileFloat(k), HostileVector(k), HostileFloat(k + 1));
     }},
    {"Morvek::fni_GetTargetSector",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         Morvek::fni_GetTargetSector(a, &out, HostileVector(k));
     }},
    {"Morvek::fni_GetHurtSide", Ask<Morvek::fni_GetHurtSide>},
    {"Morvek::fn_Setup_Actor_Spawner", WithObject<Morvek::fn_Setup_Actor_Spawner>},
    {"Morvek::fn_Setup_Actor_Location", WithObject<Morvek::fn_Setup_Actor_Location>},
    {"Morvek::fni_GetActorInfo", AskIndex<std::int32_t, Morvek::fni_GetActorInfo>},
    {"Morvek::fnv_GetAimVector", AskOf<MATH_Vector, Morvek::fnv_GetAimVector>},
    {"Morvek::fno_FindTarget", AskOf<ObjRef, Morvek::fno_FindTarget>},
    {"Morvek::fnb_ActorComm_InteractCheck",
     [](ObjRef a, int k)
     {
         AI_Message request{};
         request.sender = Other(a, k);
         request.id = HostileInt(k);
         std::int32_t out = 0;
         Morvek::fnb_ActorComm_InteractCheck(a, &out, request);
     }},
    {"Morvek::fn_Reset_Variables", Plain<Morvek::fn_Reset_Variables>},
    {"Morvek::fn_Hit_Enable", AtIndex<Morvek::fn_Hit_Enable>},
    {"Morvek::fn_HitGeometry_On", AtIndex<Morvek::fn_HitGeometry_On>},
    {"Morvek::fn_HitGeometry_Off", AtIndex<Morvek::fn_HitGeometry_Off>},
    {"Morvek_Tentacule::fn_Zone_Toggle", AtIndex<Morvek_Tentacule::fn_Zone_Toggle>},
    {"Morvek_FX::fn_FootStep",
     [](ObjRef a, int k) { Morvek_FX::fn_FootStep(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Morvek::fnb_Cinematic_IsLinkEnded", Ask<Morvek::fnb_Cinematic_IsLinkEnded>},
    {"Morvek::fn_Actions_Merge", Plain<Morvek::fn_Actions_Merge>},
    {"Morvek::fn_FX_Element_SetState",
     [](ObjRef a, int k) { Morvek::fn_FX_Element_SetState(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Morvek::fn_FX_Flash_Start", Plain<Morvek::fn_FX_Flash_Start>},
    {"Morvek::fn_FX_Flash_Update", Plain<Morvek::fn_FX_Flash_Update>},
    {"Morvek::fn_ActionHistory_Push", TwoInts<Morvek::fn_ActionHistory_Push>},
    {"Morvek::fn_Action_Set", TwoInts<Morvek::fn_Action_Set>},
    {"Morvek::fnm_ActorComm", Converse<Morvek::fnm_ActorComm>},
    {"Morvek::fnm_ActorComm_State", Answer<Morvek::fnm_ActorComm_State>},
    {"Morvek::fnm_ActorComm_Queries", Answer<Morvek::fnm_ActorComm_Queries>},
    {"Morvek::fnb_ActorComm_Ask", Question<Morvek::fnb_ActorComm_Ask>},
    {"Morvek::fn_Hurt_History_Add", WithObject<Morvek::fn_Hurt_History_Add>},
    {"Morvek_Tentacule::fnb_Action_InSetRange",
     AskIndex<std::int32_t, Morvek_Tentacule::fnb_Action_InSetRange>},
    {"Morvek_Tentacule::fn_SetActorMode", AtIndex<Morvek_Tentacule::fn_SetActorMode>},
    {"Morvek_Tentacule::fn_Hurt_History_Add", WithObject<Morvek_Tentacule::fn_Hurt_History_Add>},
    {"Morvek::fn_LookAt_Update", Plain<Morvek::fn_LookAt_Update>},
    {"Morvek::fn_Setup_Weapon", WithObject<Morvek::fn_Setup_Weapon>},
    {"Morvek::fni_Life_GetTier_Head", Ask<Morvek::fni_Life_GetTier_Head>},
    {"Morvek::fni_Life_GetTier_Body", Ask<Morvek::fni_Life_GetTier_Body>},
    {"Morvek::fn_Action_RememberAttack", AtIndex<Morvek::fn_Action_RememberAttack>},
    {"Morvek::fn_Hurt_ClearType", Plain<Morvek::fn_Hurt_ClearType>},
    {"Morvek::fn_Dialog_EndSpeech", Plain<Morvek::fn_Dialog_EndSpeech>},
    {"Morvek_Tentacule::fn_Tentacule_CheckChannels", Plain<Morvek_Tentacule::fn_Tentacule_CheckChannels>},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::pursuer
