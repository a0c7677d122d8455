#include "scripts/enemies/boss_fights/surface.h"

#include "engine/ai/aimessages.h"

#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_bodypart.h"
#include "scripts/enemies/boss_fights/sivrena_hurt.h"
#include "scripts/enemies/boss_fights/sivrena_life.h"
#include "scripts/enemies/boss_fights/sivrena_membership.h"
#include "scripts/enemies/boss_fights/sivrena_messages.h"
#include "scripts/enemies/boss_fights/sivrena_update.h"
#include "scripts/enemies/coordination/surface_rows.h"

namespace scripts::boss_fights
{
namespace
{
using namespace scripts::coordination::surface_rows;

constexpr SurfaceRow kRows[] = {
    {"Sivrena::fn_Navigation_UpdateState", Plain<Sivrena::fn_Navigation_UpdateState>},
    {"Sivrena::fn_Grid_ReleaseCell", Plain<Sivrena::fn_Grid_ReleaseCell>},
    {"Sivrena::fn_Grid_OccupyCell", Plain<Sivrena::fn_Grid_OccupyCell>},
    {"Sivrena::fn_Grid_UpdateOccupiedCell", Plain<Sivrena::fn_Grid_UpdateOccupiedCell>},
    {"Sivrena::fn_Target_SmoothSpeed",
     [](ObjRef a, int k) { Sivrena::fn_Target_SmoothSpeed(a, HostileVector(k)); }},
    {"Sivrena::fn_Navigation_SmoothSpeed",
     [](ObjRef a, int k) { Sivrena::fn_Navigation_SmoothSpeed(a, HostileVector(k)); }},
    {"Sivrena::fn_Target_ResetSpeedSamples",
     [](ObjRef a, int k) { Sivrena::fn_Target_ResetSpeedSamples(a, HostileVector(k)); }},
    {"Sivrena::fn_Navigation_ResetSpeedSamples",
     [](ObjRef a, int k) { Sivrena::fn_Navigation_ResetSpeedSamples(a, HostileVector(k)); }},
    {"Sivrena::fn_Navigation_FindPath",
     [](ObjRef a, int k) { Sivrena::fn_Navigation_FindPath(a, HostileVector(k)); }},
    {"Sivrena::fn_Navigation_PathAvoidWalls", AtIndex<Sivrena::fn_Navigation_PathAvoidWalls>},
    {"Sivrena::fn_Navigation_ResetPath", Plain<Sivrena::fn_Navigation_ResetPath>},
    {"Sivrena::fnb_Navigation_HasPath", Ask<Sivrena::fnb_Navigation_HasPath>},
    {"Sivrena::fn_Navigation_PathCleanUp", AskIndex<std::int32_t, Sivrena::fn_Navigation_PathCleanUp>},
    {"Sivrena::fn_Navigation_PathDebugDisplay", Plain<Sivrena::fn_Navigation_PathDebugDisplay>},
    {"Sivrena::fn_Navigation_CheckTargetMoved", Plain<Sivrena::fn_Navigation_CheckTargetMoved>},
    {"Sivrena::fnf_PathPoint_DistanceSq", AskIndex<float, Sivrena::fnf_PathPoint_DistanceSq>},
    {"Sivrena::fnb_Fight_IsIdle", Ask<Sivrena::fnb_Fight_IsIdle>},
    {"Sivrena::fn_Navigation_FollowPath", Plain<Sivrena::fn_Navigation_FollowPath>},
    {"Sivrena::fni_Navigation_IsCornerPassed",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         Sivrena::fni_Navigation_IsCornerPassed(a, &out, HostileFloat(k));
     }},
    {"Sivrena::fn_Navigation_AimAtPathPoint", Plain<Sivrena::fn_Navigation_AimAtPathPoint>},
    {"Sivrena::fn_SetDestination", [](ObjRef a, int k) { Sivrena::fn_SetDestination(a, HostileVector(k)); }},
    {"Sivrena::fn_SetWantedSight",
     [](ObjRef a, int k) { Sivrena::fn_SetWantedSight(a, HostileVector(k), HostileInt(k)); }},
    {"Sivrena::fn_SetSight",
     [](ObjRef a, int k) { Sivrena::fn_SetSight(a, Other(a, k), HostileFloat(k), HostileInt(k)); }},
    {"Sivrena::fn_SetTarget", WithObject<Sivrena::fn_SetTarget>},
    {"Sivrena::fnf_GetTargetDistanceSq",
     [](ObjRef a, int k)
     {
         float out = 0.0f;
         Sivrena::fnf_GetTargetDistanceSq(a, &out, Other(a, k), HostileInt(k));
     }},
    {"Sivrena::fn_Msg_SendHurt",
     [](ObjRef a, int k)
     {
         Sivrena::fn_Msg_SendHurt(a, Other(a, k), HostileInt(k), HostileInt(k + 1), HostileInt(k + 2),
                                  HostileInt(k + 3), HostileInt(k + 4), HostileInt(k + 5), HostileFloat(k),
                                  HostileVector(k), HostileVector(k + 1), HostileFloat(k + 1));
     }},
    {"Sivrena::fn_Alert_SendB",
     [](ObjRef a, int k) { Sivrena::fn_Alert_SendB(a, Other(a, k), HostileVector(k)); }},
    {"Sivrena::fnb_Event_IsFree", Ask<Sivrena::fnb_Event_IsFree>},
    {"Sivrena::fn_CombatManager_Toggle", AtIndex<Sivrena::fn_CombatManager_Toggle>},
    {"Sivrena::fn_Fight_AttackDone", AtIndex<Sivrena::fn_Fight_AttackDone>},
    {"Sivrena::fn_CryForHelp_AddZone", WithObject<Sivrena::fn_CryForHelp_AddZone>},
    {"Sivrena::fn_Hurt_Clear", Plain<Sivrena::fn_Hurt_Clear>},
    {"Sivrena::fnv_GetBodyPartPosition", AskOf<MATH_Vector, Sivrena::fnv_GetBodyPartPosition>},
    {"Sivrena::fn_Mode_Set", AtIndex<Sivrena::fn_Mode_Set>},
    {"Sivrena::fn_Setup_Init", Plain<Sivrena::fn_Setup_Init>},
    {"Sivrena::fn_Setup_HP", Plain<Sivrena::fn_Setup_HP>},
    {"Sivrena::fn_Setup_Online", Plain<Sivrena::fn_Setup_Online>},
    {"Sivrena::fn_Setup_AlliedType", AtIndex<Sivrena::fn_Setup_AlliedType>},
    {"Sivrena::fn_Release", Plain<Sivrena::fn_Release>},
    {"Sivrena::fn_HP_Set", AtIndex<Sivrena::fn_HP_Set>},
    {"Sivrena::fn_Reference_Remove", WithObject<Sivrena::fn_Reference_Remove>},
    {"Sivrena::fn_Spawner_Unlink", Plain<Sivrena::fn_Spawner_Unlink>},
    {"Sivrena::fn_Spawner_Leave", Plain<Sivrena::fn_Spawner_Leave>},
    {"Sivrena::fn_Orbit_Attach", Plain<Sivrena::fn_Orbit_Attach>},
    {"Sivrena::fn_Orbit_Release", Plain<Sivrena::fn_Orbit_Release>},
    {"Sivrena::fn_Orbit_SetUpdate", AtIndex<Sivrena::fn_Orbit_SetUpdate>},
    {"Sivrena::fn_Orbit_Retarget", AtIndex<Sivrena::fn_Orbit_Retarget>},
    {"Sivrena::fn_Orbit_ReleaseObject", WithObject<Sivrena::fn_Orbit_ReleaseObject>},
    {"Sivrena::fn_Updates_Enable", AtIndex<Sivrena::fn_Updates_Enable>},
    {"Sivrena::fn_FX_SetOn", AtIndex<Sivrena::fn_FX_SetOn>},
    {"Sivrena::fn_FX_Fade", AtIndex<Sivrena::fn_FX_Fade>},
    {"Sivrena::fn_FX_Element_Refresh",
     [](ObjRef a, int k) { Sivrena::fn_FX_Element_Refresh(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Sivrena::fn_Target_Push", Plain<Sivrena::fn_Target_Push>},
    {"Sivrena::fn_Torveli_PlaceHands", Plain<Sivrena::fn_Torveli_PlaceHands>},
    {"Sivrena::fn_Debug_Keys", Plain<Sivrena::fn_Debug_Keys>},
    {"Sivrena::fn_Countdowns_Run", Plain<Sivrena::fn_Countdowns_Run>},
    {"Sivrena::fn_Countdown636_Start", Plain<Sivrena::fn_Countdown636_Start>},
    {"Sivrena::fn_Countdown768_Start", Plain<Sivrena::fn_Countdown768_Start>},
    {"Sivrena::fn_Life_Check", Plain<Sivrena::fn_Life_Check>},
    {"Sivrena::fn_Head_FollowUpdate", Plain<Sivrena::fn_Head_FollowUpdate>},
    {"Sivrena::fn_Attachment_FollowUpdate", Plain<Sivrena::fn_Attachment_FollowUpdate>},
    {"Sivrena::fn_Target_ReadReactions", WithObject<Sivrena::fn_Target_ReadReactions>},
    {"Sivrena::fn_Reactions_Expire", Plain<Sivrena::fn_Reactions_Expire>},
    {"Sivrena::fn_ActorComm_Request",
     [](ObjRef a, int k)
     {
         AI_Message reply{};
         Sivrena::fn_ActorComm_Request(a, &reply, Other(a, k), HostileInt(k), HostileInt(k + 1), HostileInt(k + 2));
     }},
    {"Sivrena::fn_LayoutSlot_Update", Plain<Sivrena::fn_LayoutSlot_Update>},
    {"Sivrena::fn_LayoutSlot_Find", AtIndex<Sivrena::fn_LayoutSlot_Find>},
    {"Sivrena::fn_LOS_Update", Plain<Sivrena::fn_LOS_Update>},
    {"Sivrena::fnb_LOS_IsDue", Ask<Sivrena::fnb_LOS_IsDue>},
    {"Sivrena::fn_LOS_Request", Plain<Sivrena::fn_LOS_Request>},
    {"Sivrena::fn_Sight_Reset", Plain<Sivrena::fn_Sight_Reset>},
    {"Sivrena::fn_Reaction_Slide_Update", Plain<Sivrena::fn_Reaction_Slide_Update>},
    {"Sivrena::fn_AnimSpeed_Update", Plain<Sivrena::fn_AnimSpeed_Update>},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::boss_fights
