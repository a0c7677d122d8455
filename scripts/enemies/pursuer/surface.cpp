/*
 * Gives the procedures of the Morvek, its tentacles, its effects and its manager one common call
 * shape, so that a caller can run them by name without knowing their parameters. Each row joins a
 * name to a function taking an object and an index k. The object becomes the procedure's first
 * argument, and the lambdas derive the remaining arguments from k through helpers such as
 * HostileInt, HostileVector and Other. Results written by the lambdas' procedures land in locals
 * and are dropped, so what remains of a call is its effect on the game state. SurfaceTable is the
 * way in.
 */
#include "scripts/enemies/pursuer/surface.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "platform/addr32.h"
#include "scripts/enemies/coordination/surface_rows.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_answers.h"
#include "scripts/enemies/pursuer/morvek_body.h"
#include "scripts/enemies/pursuer/morvek_cinematic.h"
#include "scripts/enemies/pursuer/morvek_comm.h"
#include "scripts/enemies/pursuer/morvek_fx.h"
#include "scripts/enemies/pursuer/morvek_glow.h"
#include "scripts/enemies/pursuer/morvek_hits.h"
#include "scripts/enemies/pursuer/morvek_messages.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_se.h"
#include "scripts/enemies/pursuer/morvek_sides.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/pursuer/morvekmanager.h"

namespace scripts::pursuer
{
namespace
{
using namespace scripts::coordination::surface_rows;

// A procedure whose signature fits a shared adapter, such as Plain, Ask or WithObject, is wrapped
// by it; the others get a lambda that spells the arguments out. The lambdas capture nothing, which
// lets them sit in a constexpr table, so everything a call needs must come from a and k. The name
// is a separate string that the compiler does not compare with the function, so a rename has to
// change both. Rows can alter state that later rows read: MorvekManager::fn_Msg_DeActivate merely
// reports unless the manager was activated before it.
constexpr SurfaceRow kSurfaceRows[] = {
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
         // Each kind of argument counts up from k on its own. With k = 3 the six ints use indices
         // 3 to 8, the two floats 3 and 4, and the vector and the other object 3. C++ does not fix
         // the order in which the arguments are evaluated, so the row gives the same call
         // everywhere only if the helpers do not depend on that order.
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
         // Uses the same index layout as the Morvek::fn_Msg_SendHurt row, so one value of k gives
         // both procedures the same ints, floats and vector. A change to one layout should be made
         // in the other if that match is to be kept.
         Morvek_Tentacule::fn_Msg_SendHurt(
             a, Other(a, k), HostileInt(k), HostileInt(k + 1), HostileInt(k + 2), HostileInt(k + 3),
             HostileInt(k + 4), HostileInt(k + 5), HostileFloat(k), HostileVector(k), HostileFloat(k + 1));
     }},
    {"Morvek::fni_GetTargetSector",
     [](ObjRef a, int k)
     {
         // The procedure answers through a pointer, so the row must supply storage for it. The
         // local lasts only as long as the call, and its starting value keeps it defined even if
         // nothing is written.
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
         // Empty braces give every field a defined value, so only the two set below differ from
         // one k to the next.
         AI_Message request{};
         request.sender = Other(a, k);
         // The id is passed on as it comes, without the masking of the top 8 bits that the manager
         // applies when it compares ids.
         request.id = HostileInt(k);
         std::int32_t out = 0;
         // The result pointer comes before the inputs, an order the other lambdas with a result
         // follow too.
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
    {"Morvek::fn_Action_Change",
     [](ObjRef a, int k)
     { Morvek::fn_Action_Change(a, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2), HostileInt(k + 3)); }},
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
    {"Morvek::fn_Setup_Actor_AlliedType", AtIndex<Morvek::fn_Setup_Actor_AlliedType>},
    {"Morvek::fnv_GetPelvisPosition", AskOf<MATH_Vector, Morvek::fnv_GetPelvisPosition>},
    {"Morvek::fnv_GetHeadPosition", AskOf<MATH_Vector, Morvek::fnv_GetHeadPosition>},
    {"Morvek::fn_SetActorMode", AtIndex<Morvek::fn_SetActorMode>},
    {"Morvek::fn_Setup_Offline", Plain<Morvek::fn_Setup_Offline>},
    {"Morvek::fn_Setup_Online", Plain<Morvek::fn_Setup_Online>},
    {"Morvek::fn_Remove_Finish", Plain<Morvek::fn_Remove_Finish>},
    {"Morvek::fn_Spawner_Release", Plain<Morvek::fn_Spawner_Release>},
    {"Morvek::fn_Setup_OnTentaculeDestroy", AtIndex<Morvek::fn_Setup_OnTentaculeDestroy>},
    {"Morvek::Remove_reference", WithObject<Morvek::Remove_reference>},
    {"Morvek::fn_Setup_SoundEvents", Plain<Morvek::fn_Setup_SoundEvents>},
    {"Morvek::fn_Visuals_Show", AtIndex<Morvek::fn_Visuals_Show>},
    {"Morvek::fn_BodyLight_Toggle", AtIndex<Morvek::fn_BodyLight_Toggle>},
    {"Morvek::fn_FX_BeamFlare_Stop", Plain<Morvek::fn_FX_BeamFlare_Stop>},
    {"Morvek::fn_FX_RadialBlur_Stop", Plain<Morvek::fn_FX_RadialBlur_Stop>},
    {"Morvek::fn_MSG_SetMorvekManager", WithObject<Morvek::fn_MSG_SetMorvekManager>},
    {"Morvek::fnb_IsBusyKilling", Ask<Morvek::fnb_IsBusyKilling>},
    {"Morvek::fn_MSG_InitPersuit", Plain<Morvek::fn_MSG_InitPersuit>},
    {"Morvek::fn_Pursuit_NewNode", WithObject<Morvek::fn_Pursuit_NewNode>},
    {"Morvek::fn_MSG_NetworkNodeReached", Plain<Morvek::fn_MSG_NetworkNodeReached>},
    {"Morvek::fn_Pursuit_Prepare", Plain<Morvek::fn_Pursuit_Prepare>},
    {"Morvek::fn_Pursuit_End", Plain<Morvek::fn_Pursuit_End>},
    {"Morvek::fnb_Pursuit_PlayerStuck", Ask<Morvek::fnb_Pursuit_PlayerStuck>},
    {"Morvek::fn_Dialog_Taunt", AtIndex<Morvek::fn_Dialog_Taunt>},
    {"Morvek::fnb_Fight_Decide", AskIndex<std::int32_t, Morvek::fnb_Fight_Decide>},
    {"Morvek::fn_CineLink_Start", WithMessage<Morvek::fn_CineLink_Start>},
    {"Morvek::fn_CineLink_Stop", Plain<Morvek::fn_CineLink_Stop>},
    {"Morvek::fn_Jump_Init", Plain<Morvek::fn_Jump_Init>},
    {"Morvek::fn_Kill_CarryPlayer", Plain<Morvek::fn_Kill_CarryPlayer>},
    {"Morvek::fni_Camera_RequestInsert",
     [](ObjRef a, int k)
     {
         // Takes the place of a camera result that nobody reads here; the request itself is still
         // made.
         std::int32_t out = 0;
         // With k = 5 the int, the vector, the other object and the first float use index 5, and
         // the last float uses 6, so the two floats are drawn from neighbouring indices instead of
         // being the same draw twice.
         Morvek::fni_Camera_RequestInsert(a, &out, HostileInt(k), HostileVector(k), Other(a, k), HostileFloat(k),
                                          HostileFloat(k + 1));
     }},
    {"Morvek::fnf_Jump_GetProgress", AskOf<float, Morvek::fnf_Jump_GetProgress>},
    {"Morvek::fn_Jump_AdvanceTime", Plain<Morvek::fn_Jump_AdvanceTime>},
    {"Morvek::fn_vJump_Update", AskOf<MATH_Vector, Morvek::fn_vJump_Update>},
    {"Morvek::fno_GetRandomTeleportPoint", AskOf<ObjRef, Morvek::fno_GetRandomTeleportPoint>},
    {"Morvek::fnv_GetJumpTarget_Flank", AskOf<MATH_Vector, Morvek::fnv_GetJumpTarget_Flank>},
    {"Morvek::fnv_GetJumpTarget_Lead", AskOf<MATH_Vector, Morvek::fnv_GetJumpTarget_Lead>},
    {"Morvek::fn_CineLink_End", AtIndex<Morvek::fn_CineLink_End>},
    {"Morvek::fnb_CineLink_IsStarted", Ask<Morvek::fnb_CineLink_IsStarted>},
    {"Morvek::fn_CineLink_RestoreAction", Plain<Morvek::fn_CineLink_RestoreAction>},
    {"Morvek::fn_Weapon_Take", Plain<Morvek::fn_Weapon_Take>},
    {"Morvek::fnm_ActorComm_Interact", Converse<Morvek::fnm_ActorComm_Interact>},
    {"Morvek::fn_FX_RadialBlur", Plain<Morvek::fn_FX_RadialBlur>},
    {"Morvek::fn_Tentacles_SetActive",
     [](ObjRef a, int k) { Morvek::fn_Tentacles_SetActive(a, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2)); }},
    {"Morvek::fn_Warning_TentaculeActivation", Plain<Morvek::fn_Warning_TentaculeActivation>},
    {"Morvek::fn_CloseKill_TentaculeActivation", Plain<Morvek::fn_CloseKill_TentaculeActivation>},
    {"Morvek::fn_MSG_TentaculeActivation",
     [](ObjRef a, int k) { Morvek::fn_MSG_TentaculeActivation(a, Other(a, k), HostileInt(k)); }},
    {"Morvek::fn_ToggleSpikeAttack", AtIndex<Morvek::fn_ToggleSpikeAttack>},
    {"Morvek::fn_Tentacles_Sweep", Plain<Morvek::fn_Tentacles_Sweep>},
    {"Morvek::fni_WasLastTentAttackSuccessful", AskIndex<std::int32_t, Morvek::fni_WasLastTentAttackSuccessful>},
    {"Morvek::fnb_BodyTentacles_AnyHit", Ask<Morvek::fnb_BodyTentacles_AnyHit>},
    {"Morvek::fn_FX_BeamFlare_Start", Plain<Morvek::fn_FX_BeamFlare_Start>},
    {"Morvek::fn_FX_BeamFlare_Update", Plain<Morvek::fn_FX_BeamFlare_Update>},
    {"Morvek::fn_FX_RadialBlur_Update", Plain<Morvek::fn_FX_RadialBlur_Update>},
    {"Morvek::fn_FX_SpawnGround", Plain<Morvek::fn_FX_SpawnGround>},
    {"Morvek::fn_Sight_Update", Plain<Morvek::fn_Sight_Update>},
    {"Morvek::fn_Sight_SetTurnActive", AtIndex<Morvek::fn_Sight_SetTurnActive>},
    {"Morvek::fn_Sight_SetTurnRate", [](ObjRef a, int k) { Morvek::fn_Sight_SetTurnRate(a, HostileFloat(k)); }},
    {"Morvek::fn_Sight_SetTurnHold", [](ObjRef a, int k) { Morvek::fn_Sight_SetTurnHold(a, HostileFloat(k)); }},
    {"Morvek::fnb_Action_InAttackRange", AskIndex<std::int32_t, Morvek::fnb_Action_InAttackRange>},
    {"Morvek::fnb_Action_InBaseSet", AskIndex<std::int32_t, Morvek::fnb_Action_InBaseSet>},
    {"Morvek::fn_Navigation_Refresh", Plain<Morvek::fn_Navigation_Refresh>},
    {"Morvek::fnv_GetSmoothedSpeed", AskOf<MATH_Vector, Morvek::fnv_GetSmoothedSpeed>},
    {"Morvek::fnm_Hurt",
     [](ObjRef a, int k)
     {
         // Unlike the request in the InteractCheck row, this message leaves its id at the initial
         // value; the variation is in the sender, the two ints and the float.
         AI_Message m{};
         m.sender = Other(a, k);
         m.i1 = HostileInt(k);
         // Taken one index further than i1, so that the two parameters can differ within a single
         // call; with k = 2 they use indices 2 and 3.
         m.i2 = HostileInt(k + 1);
         m.f1 = HostileFloat(k);
         std::int32_t out = 0;
         // The message is complete before the call, as the procedure gets all its details about
         // the hurt from it and has no other input besides the object.
         Morvek::fnm_Hurt(a, &out, m);
     }},
    {"Morvek::fn_Hurt_ApplyDamage", [](ObjRef a, int k) { Morvek::fn_Hurt_ApplyDamage(a, HostileFloat(k)); }},
    {"Morvek::fn_Hurt_Execute", Plain<Morvek::fn_Hurt_Execute>},
    {"Morvek::fnb_Hurt_CanReact", Ask<Morvek::fnb_Hurt_CanReact>},
    {"Morvek::fn_Hit_Disable", AtIndex<Morvek::fn_Hit_Disable>},
    {"Morvek::fn_Hits_Update", Plain<Morvek::fn_Hits_Update>},
    {"Morvek::fn_HitObject_HitTest",
     [](ObjRef a, int k)
     {
         // Receives the outcome of the test, which is not looked at; the row is the same whether
         // the test hits or misses.
         std::int32_t out = 0;
         // The object and the vector both follow k, so one index fixes the whole test and
         // repeating it repeats the same pair.
         Morvek::fn_HitObject_HitTest(a, &out, Other(a, k), HostileVector(k));
     }},
    {"Morvek::fn_Hit_Send", WithObject<Morvek::fn_Hit_Send>},
    {"Morvek::fni_GetDammageByAttackType", AskIndex<std::int32_t, Morvek::fni_GetDammageByAttackType>},
    {"Morvek::fn_SetTarget", WithObject<Morvek::fn_SetTarget>},
    // The switch is handed the function track 2 runs, or none, as a behaviour variable holds them.
    {"Morvek::fn_Behaviour_Switch",
     [](ObjRef a, int k) { Morvek::fn_Behaviour_Switch(a, k % 2 ? ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)) : 0); }},
    {"Morvek_Tentacule::fn_SetOwner",
     [](ObjRef a, int k) { Morvek_Tentacule::fn_SetOwner(a, Other(a, k), HostileInt(k)); }},
    {"Morvek_Tentacule::fn_ToggleAttack", AtIndex<Morvek_Tentacule::fn_ToggleAttack>},
    {"Morvek_Tentacule::fn_ToggleCloseKillAttack", Plain<Morvek_Tentacule::fn_ToggleCloseKillAttack>},
    {"Morvek_Tentacule::fn_ToggleFarKillAttack", AtIndex<Morvek_Tentacule::fn_ToggleFarKillAttack>},
    {"Morvek_Tentacule::fn_ToggleBossFightAttack", AtIndex<Morvek_Tentacule::fn_ToggleBossFightAttack>},
    {"Morvek_Tentacule::fn_ToggleBossFightFarKillAttack",
     AtIndex<Morvek_Tentacule::fn_ToggleBossFightFarKillAttack>},
    {"Morvek_Tentacule::fn_Segments_Disable", AtIndex<Morvek_Tentacule::fn_Segments_Disable>},
    {"Morvek_Tentacule::fn_Segment_HitTest",
     [](ObjRef a, int k)
     {
         // Needs no vector, unlike the Morvek's own hit test above: the other object is the only
         // input that changes with k.
         std::int32_t touched = 0;
         Morvek_Tentacule::fn_Segment_HitTest(a, &touched, Other(a, k));
     }},
    {"Morvek_Tentacule::fn_Hit_Send", WithObject<Morvek_Tentacule::fn_Hit_Send>},
    {"Morvek_Tentacule::fni_GetDammageByAttackType",
     AskIndex<std::int32_t, Morvek_Tentacule::fni_GetDammageByAttackType>},
    {"MorvekManager::fn_Msg_Activate", Plain<MorvekManager::fn_Msg_Activate>},
    {"MorvekManager::fn_Msg_DeActivate", Plain<MorvekManager::fn_Msg_DeActivate>},
    {"MorvekManager::fn_SetMorvekTarget", WithObject<MorvekManager::fn_SetMorvekTarget>},
    {"MorvekManager::fno_GetCurrentNode", AskOf<ObjRef, MorvekManager::fno_GetCurrentNode>},
    {"MorvekManager::fno_GetNextNode", AskOf<ObjRef, MorvekManager::fno_GetNextNode>},
    {"MorvekManager::fno_GetNetJumpManager", AskOf<ObjRef, MorvekManager::fno_GetNetJumpManager>},
    {"MorvekManager::fni_GetCurrentLinkType", Ask<MorvekManager::fni_GetCurrentLinkType>},
    {"MorvekManager::fno_GetNodeAfterTargetNode",
     [](ObjRef a, int k)
     {
         // Results that are objects start as kNoObject, not 0, so the local holds a proper empty
         // reference from the outset.
         ObjRef out = kNoObject;
         // If Other yields kNoObject, the procedure reports it and returns before it asks the
         // network for links. Otherwise the node is looked up under the root held by the manager,
         // whether or not it belongs to that network.
         MorvekManager::fno_GetNodeAfterTargetNode(a, &out, Other(a, k));
     }},
    {"MorvekManager::fni_GetLinkTowardsTarget",
     [](ObjRef a, int k)
     {
         // The manager's own search starts from -1 to tell no link from link 0. The difference
         // does not matter here, because the value is dropped.
         std::int32_t out = 0;
         // Calls the search directly, without the step in which the tracking code first stores the
         // target's position and zeroes the count. Those two fields of the manager therefore hold
         // whatever was last written to them.
         MorvekManager::fni_GetLinkTowardsTarget(a, &out, Other(a, k));
     }},
    {"MorvekManager::fnf_GetTargetPathDistance",
     [](ObjRef a, int k)
     {
         // The result type has to match the pointer the procedure takes, so this row has a float
         // local where the link rows have an int.
         float out = 0.0f;
         // Only the position comes from k; anything else the distance depends on has to be in the
         // manager already, so the same k can give another result once the pursuit has moved on.
         MorvekManager::fnf_GetTargetPathDistance(a, &out, HostileVector(k));
     }},
    {"MorvekManager::fno_FindSegmentNode",
     [](ObjRef a, int k)
     {
         // An object result again, so it starts out as kNoObject.
         ObjRef out = kNoObject;
         // The vector and the int are drawn from the same index by different helpers, so they
         // always change together: no single k pairs the vector of one index with the int of
         // another.
         MorvekManager::fno_FindSegmentNode(a, &out, HostileVector(k), HostileInt(k));
     }},
    {"MorvekManager::fnb_IsOnCurrentSegment",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Passes the same vector and int as the fno_FindSegmentNode row does for an equal k, so
         // the two procedures can be run on matching input.
         MorvekManager::fnb_IsOnCurrentSegment(a, &out, HostileVector(k), HostileInt(k));
     }},
    {"MorvekManager::fnv_GetPathPointAhead",
     [](ObjRef a, int k)
     {
         // The braces zero the vector, giving it a defined value before the call just as the
         // scalar results have.
         MATH_Vector out{};
         // The position and the float share index k; with k = 4 both come from index 4, each from
         // its own helper.
         MorvekManager::fnv_GetPathPointAhead(a, &out, HostileVector(k), HostileFloat(k));
     }},
    {"MorvekManager::fno_GetNextNodeWithDestructibleWall",
     AskOf<ObjRef, MorvekManager::fno_GetNextNodeWithDestructibleWall>},
    {"Morvek_SE::fn_Hide", Plain<Morvek_SE::fn_Hide>},
    {"Morvek_SE::Remove_reference", WithObject<Morvek_SE::Remove_reference>},
};
} // namespace

// The only name this file makes visible outside; the rows and their lambdas stay in the unnamed
// namespace, so new entries need no change to the header.
Surface SurfaceTable()
{
    // The array is converted to a Surface on return. It has static storage, so the rows outlive
    // every caller.
    return kSurfaceRows;
}

} // namespace scripts::pursuer
