#include "scripts/enemies/boss_fights/surface.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/boss_fights/sivrena_bodypart.h"
#include "scripts/enemies/boss_fights/sivrena_cinematic.h"
#include "scripts/enemies/boss_fights/sivrena_comm.h"
#include "scripts/enemies/boss_fights/sivrena_held.h"
#include "scripts/enemies/boss_fights/sivrena_hits.h"
#include "scripts/enemies/boss_fights/sivrena_hurt.h"
#include "scripts/enemies/boss_fights/sivrena_membership.h"
#include "scripts/enemies/boss_fights/sivrena_messages.h"
#include "scripts/enemies/boss_fights/sivrena_setup.h"
#include "scripts/enemies/boss_fights/sivrena_slowmotion.h"
#include "scripts/enemies/boss_fights/sivrena_visuals.h"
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
    {"Sivrena::fn_SlowMotion_Clear", Plain<Sivrena::fn_SlowMotion_Clear>},
    {"Sivrena::fn_SlowMotion_AddStep",
     [](ObjRef a, int k) { Sivrena::fn_SlowMotion_AddStep(a, HostileFloat(k), HostileFloat(k + 1)); }},
    {"Sivrena::fn_SlowMotion_SetStep", [](ObjRef a, int k)
     { Sivrena::fn_SlowMotion_SetStep(a, HostileInt(k), HostileFloat(k), HostileFloat(k + 1)); }},
    {"Sivrena::fn_SlowMotion_Rescale",
     [](ObjRef a, int k) { Sivrena::fn_SlowMotion_Rescale(a, HostileInt(k), HostileFloat(k)); }},
    {"Sivrena::fn_SlowMotion_ResetTimeFactor", Plain<Sivrena::fn_SlowMotion_ResetTimeFactor>},
    {"Sivrena::fn_SlowMotion_PresetEnter", Plain<Sivrena::fn_SlowMotion_PresetEnter>},
    {"Sivrena::fn_SlowMotion_PresetRelease", Plain<Sivrena::fn_SlowMotion_PresetRelease>},
    {"Sivrena::fn_SlowMotion_HitReaction",
     [](ObjRef a, int k) { Sivrena::fn_SlowMotion_HitReaction(a, HostileFloat(k)); }},
    {"Sivrena::fn_SlowMotion_HitBoost",
     [](ObjRef a, int k) { Sivrena::fn_SlowMotion_HitBoost(a, HostileFloat(k)); }},
    {"Sivrena::fn_Setup_Actor_Spawner", WithObject<Sivrena::fn_Setup_Actor_Spawner>},
    {"Sivrena::fn_Reference_Add", WithObject<Sivrena::fn_Reference_Add>},
    {"Sivrena::fni_CanPerformAttack", Ask<Sivrena::fni_CanPerformAttack>},
    {"Sivrena::fnv_GetAimVector", AskOf<MATH_Vector, Sivrena::fnv_GetAimVector>},
    {"Sivrena::fno_FindTarget", AskOf<ObjRef, Sivrena::fno_FindTarget>},
    {"Sivrena::fn_Alert_SetA", [](ObjRef a, int k) { Sivrena::fn_Alert_SetA(a, HostileVector(k)); }},
    {"Sivrena::fn_Alert_SetB", [](ObjRef a, int k) { Sivrena::fn_Alert_SetB(a, HostileVector(k)); }},
    {"Sivrena::fn_Reaction_Slide_Stop", Plain<Sivrena::fn_Reaction_Slide_Stop>},
    {"Sivrena::fnb_ActorComm_InteractCheck",
     [](ObjRef a, int k)
     {
         AI_Message request{};
         request.sender = Other(a, k);
         request.id = HostileInt(k);
         std::int32_t out = 0;
         Sivrena::fnb_ActorComm_InteractCheck(a, &out, request);
     }},
    {"Sivrena::fnb_Bhv_IsFight", Ask<Sivrena::fnb_Bhv_IsFight>},
    {"Sivrena::fnb_Action_InRangeA", AskIndex<std::int32_t, Sivrena::fnb_Action_InRangeA>},
    {"Sivrena::fnb_Action_InRangeB", AskIndex<std::int32_t, Sivrena::fnb_Action_InRangeB>},
    {"Sivrena::fn_Attack_ClearHits", Plain<Sivrena::fn_Attack_ClearHits>},
    {"Sivrena::fnb_Guard_HasAll", AskIndex<std::int32_t, Sivrena::fnb_Guard_HasAll>},
    {"Sivrena::fn_Reactions_Expire", Plain<Sivrena::fn_Reactions_Expire>},
    {"Sivrena::fn_Navigation_CheckBlocked", Plain<Sivrena::fn_Navigation_CheckBlocked>},
    {"Sivrena::fnm_Cinematic_Start",
     [](ObjRef a, int k)
     {
         AI_Message m{};
         m.sender = Other(a, k);
         m.object = Other(a, k + 1);
         m.vec1 = HostileVector(k);
         m.f1 = HostileFloat(k);
         m.i2 = HostileInt(k);
         Sivrena::fnm_Cinematic_Start(a, m);
     }},
    {"Sivrena::fn_Cinematic_End", Plain<Sivrena::fn_Cinematic_End>},
    {"Sivrena::fnb_Cinematic_IsLinkEnded", Ask<Sivrena::fnb_Cinematic_IsLinkEnded>},
    {"Sivrena::fn_Actions_Merge", Plain<Sivrena::fn_Actions_Merge>},
    {"Sivrena::fn_Gravity_Disable", Plain<Sivrena::fn_Gravity_Disable>},
    {"Sivrena::fn_Gravity_Restore", Plain<Sivrena::fn_Gravity_Restore>},
    {"Sivrena::fn_Player_Float_Get", AskIndex<float, Sivrena::fn_Player_Float_Get>},
    {"Sivrena::fnb_Player_Float_Exists", AskIndex<std::int32_t, Sivrena::fnb_Player_Float_Exists>},
    {"Sivrena::fn_FX_WoundLevel_Update", Plain<Sivrena::fn_FX_WoundLevel_Update>},
    {"Sivrena::fn_FX_Element_SetState",
     [](ObjRef a, int k) { Sivrena::fn_FX_Element_SetState(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Sivrena::fn_FX_Flash_Start", Plain<Sivrena::fn_FX_Flash_Start>},
    {"Sivrena::fn_FX_Flash_Update", Plain<Sivrena::fn_FX_Flash_Update>},
    {"Sivrena::fn_Weapon_AttachToHand", WithObject<Sivrena::fn_Weapon_AttachToHand>},
    {"Sivrena::fn_Weapon_Drop", Plain<Sivrena::fn_Weapon_Drop>},
    {"Sivrena::fn_Hold_Attach", AtIndex<Sivrena::fn_Hold_Attach>},
    {"Sivrena::fn_Attachment_Create", [](ObjRef a, int k)
     { Sivrena::fn_Attachment_Create(a, HostileInt(k), HostileInt(k + 1), Other(a, k)); }},
    {"Sivrena::fn_Attachment_Release",
     [](ObjRef a, int k) { Sivrena::fn_Attachment_Release(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Sivrena::fn_ActionHistory_Push", TwoInts<Sivrena::fn_ActionHistory_Push>},
    {"Sivrena::fn_Action_Set", TwoInts<Sivrena::fn_Action_Set>},
    {"Sivrena::fn_Action_Change",
     [](ObjRef a, int k) {
         Sivrena::fn_Action_Change(a, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2), HostileInt(k + 3));
     }},
    {"Sivrena::fn_Behaviour_Switch", WithBehaviour<Sivrena::fn_Behaviour_Switch>},
    {"Sivrena::fnm_ActorComm", Converse<Sivrena::fnm_ActorComm>},
    {"Sivrena::fnm_ActorComm_State", Answer<Sivrena::fnm_ActorComm_State>},
    {"Sivrena::fnm_ActorComm_Queries", Answer<Sivrena::fnm_ActorComm_Queries>},
    {"Sivrena::fn_ActorComm_Build",
     [](ObjRef a, int k)
     {
         AI_Message request{};
         Sivrena::fn_ActorComm_Build(a, &request, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2));
     }},
    {"Sivrena::fnb_ActorComm_Ask", Question<Sivrena::fnb_ActorComm_Ask>},
    {"Sivrena::fn_ActorComm_NotifyCamera", TwoInts<Sivrena::fn_ActorComm_NotifyCamera>},
    {"Sivrena::fnb_IsAvailable", Ask<Sivrena::fnb_IsAvailable>},
    {"Sivrena::fn_Hurt_History_Add", WithObject<Sivrena::fn_Hurt_History_Add>},
    {"Sivrena::fni_Contact_Check", AskIndex<std::int32_t, Sivrena::fni_Contact_Check>},
    {"Sivrena::fn_Hurt_CountHitTaken", Plain<Sivrena::fn_Hurt_CountHitTaken>},
    {"Sivrena::fn_Weapon_Take",
     [](ObjRef a, int k) { Sivrena::fn_Weapon_Take(a, Other(a, k), HostileInt(k), HostileInt(k + 1)); }},
    {"Sivrena::fnm_Interact_Accept", Reply<Sivrena::fnm_Interact_Accept>},
    {"Sivrena::fn_SlowMotion_Validate", Plain<Sivrena::fn_SlowMotion_Validate>},
    {"Sivrena::fn_Setup_Actor_Flag", AtIndex<Sivrena::fn_Setup_Actor_Flag>},
    {"Sivrena::fn_Setup_Offline", Plain<Sivrena::fn_Setup_Offline>},
    {"Sivrena::fn_LookAt_Update",
     [](ObjRef a, int k)
     {
         Sivrena::fn_LookAt_Update(a, HostileInt(k), Other(a, k), HostileFloat(k), HostileFloat(k + 1),
                                   HostileFloat(k + 2), HostileFloat(k + 3));
     }},
    {"Sivrena::fn_Setup_Pelvis", Plain<Sivrena::fn_Setup_Pelvis>},
    {"Sivrena::fn_Setup_Head", Plain<Sivrena::fn_Setup_Head>},
    {"Sivrena::fn_Visual_ShareChannels",
     [](ObjRef a, int k) { Sivrena::fn_Visual_ShareChannels(a, Other(a, k), Other(a, k + 1)); }},
    {"Sivrena::fn_Reaction_Slide_Set",
     [](ObjRef a, int k)
     {
         Sivrena::fn_Reaction_Slide_Set(a, HostileInt(k), HostileInt(k + 1), HostileVector(k),
                                        HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2),
                                        HostileFloat(k + 3));
     }},
    {"Sivrena::fn_Reaction_Slide_Start",
     [](ObjRef a, int k)
     {
         Sivrena::fn_Reaction_Slide_Start(a, HostileInt(k), HostileInt(k + 1), HostileFloat(k),
                                          HostileFloat(k + 1), HostileFloat(k + 2));
     }},
    {"Sivrena::fn_Push_Update", Plain<Sivrena::fn_Push_Update>},
    {"Sivrena::fni_InteractiveObject_GetApproachAction",
     Ask<Sivrena::fni_InteractiveObject_GetApproachAction>},
    {"Sivrena::fn_Reaction_EndWhenActionDone", Plain<Sivrena::fn_Reaction_EndWhenActionDone>},
    {"Sivrena::fn_Player_Float_Set",
     [](ObjRef a, int k)
     {
         Sivrena::fn_Player_Float_Set(a, HostileInt(k), HostileInt(k + 1), HostileFloat(k),
                                      HostileFloat(k + 1), HostileFloat(k + 2));
     }},
    {"Sivrena::fn_Player_Float_Copy",
     [](ObjRef a, int k) { Sivrena::fn_Player_Float_Copy(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Sivrena::fn_Player_Float_Update", Plain<Sivrena::fn_Player_Float_Update>},
    {"Sivrena::fn_Player_Float_Clear", Plain<Sivrena::fn_Player_Float_Clear>},
    {"Sivrena::fn_Player_Float_Remove", AtIndex<Sivrena::fn_Player_Float_Remove>},
    {"Sivrena::fn_AnimFrequency_SetTarget",
     [](ObjRef a, int k) { Sivrena::fn_AnimFrequency_SetTarget(a, HostileInt(k), HostileFloat(k)); }},
    {"Sivrena::fn_AnimFrequency_Update", Plain<Sivrena::fn_AnimFrequency_Update>},
    {"Sivrena::fn_AnimFrequency_Reset", AtIndex<Sivrena::fn_AnimFrequency_Reset>},
    {"Sivrena::fni_GetTargetFilter", Ask<Sivrena::fni_GetTargetFilter>},
    {"Sivrena::fn_Hurt_MarkHits", Plain<Sivrena::fn_Hurt_MarkHits>},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::boss_fights
