/*
 * Makes the procedures of the Horde, its boss and the combat manager's grid scan callable by name
 * through one uniform shape: an actor and an integer k. Each row of the table pairs a name with an
 * adapter, either a shared template or a lambda written for one signature. The lambdas derive the
 * remaining arguments from k through HostileInt, HostileFloat, HostileVector and Other, supply
 * local storage where a procedure writes an answer or reads a message, and let that storage go
 * when the call ends. SurfaceTable() hands the rows out; no state is kept here between calls.
 */
#include "scripts/enemies/horde/surface.h"

#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/surface_rows.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_approach.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_boss.h"
#include "scripts/enemies/horde/horde_cinematic.h"
#include "scripts/enemies/horde/horde_comm.h"
#include "scripts/enemies/horde/horde_contacts.h"
#include "scripts/enemies/horde/horde_displace.h"
#include "scripts/enemies/horde/horde_events.h"
#include "scripts/enemies/horde/horde_hits.h"
#include "scripts/enemies/horde/horde_hurt.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/enemies/horde/horde_navigation.h"
#include "scripts/enemies/horde/horde_setup.h"
#include "scripts/enemies/horde/horde_slowmotion.h"
#include "scripts/enemies/horde/horde_target.h"
#include "scripts/enemies/horde/horde_turn.h"
#include "scripts/enemies/horde/horde_visuals.h"

namespace scripts::horde
{
namespace
{
using namespace scripts::coordination::surface_rows;
using namespace scripts::Horde;

// The procedure is a template argument, not a runtime one, so each instance is an ordinary
// function taking just an actor and k, the same shape as the lambdas in the table. A procedure
// whose parameters differ from the listed ones does not compile here and needs another adapter.
template <void (*F)(ObjRef, std::int32_t, std::int32_t, std::int32_t)> void ThreeInts(ObjRef actor, int k)
{
    // Each position is bound to its own index, so k = 4 gives indexes 4, 5 and 6 from left to
    // right, whichever call the compiler evaluates first.
    F(actor, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2));
}
// The four-integer counterpart, used for fn_Action_Set and fn_Surface_SetWall. It reaches up to k
// + 3, so k must stay at least three below the largest int: signed overflow is undefined.
template <void (*F)(ObjRef, std::int32_t, std::int32_t, std::int32_t, std::int32_t)> void FourInts(ObjRef actor, int k)
{
    F(actor, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2), HostileInt(k + 3));
}
// The behaviour switch is handed the function the current track runs, or none.
AI_Function* Behaviour(int k)
{
    // Odd k asks the flow and even k passes null without calling it: k = 3 yields the result of
    // AI_Flow_GetTrackFunction(2), k = 4 yields nullptr. A negative odd k also asks, since its
    // remainder is -1 and counts as true.
    return k % 2 ? AI_Flow_GetTrackFunction(2) : nullptr;
}

// Indexes are counted per type, not per parameter: the first integer, float, vector or object
// takes k, the second of the same type k + 1, and so on. For fn_Player_Float_Set with k = 2 that
// means integers 2 and 3, then floats 2, 3 and 4. The compiler checks the adapter against the
// procedure but not the text of the name, so a rename must be made in both places. The namespace
// prefix belongs to the name: fni_GetInfo, fnv_GetHeadPosition and fnm_ActorComm each occur for
// both the Horde and its boss.
constexpr SurfaceRow kSurfaceRows[] = {
    {"Horde::fn_Behaviour_Switch", [](ObjRef a, int k) { fn_Behaviour_Switch(a, Behaviour(k)); }},
    {"Horde::fn_Behaviour_OnSwitch", [](ObjRef a, int k) { fn_Behaviour_OnSwitch(a, Behaviour(k)); }},
    {"Horde::fn_Managers_Join", AtIndex<fn_Managers_Join>},
    {"Horde::fn_Update_Enable", AtIndex<fn_Update_Enable>},
    {"Horde::fn_Attack_TableInit", Plain<fn_Attack_TableInit>},
    {"Horde::fn_HurtInfo_Reset", Plain<fn_HurtInfo_Reset>},
    {"Horde::fn_Action_Set", FourInts<fn_Action_Set>},
    {"Horde::fn_Action_Play", [](ObjRef a, int k) { fn_Action_Play(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Horde::fn_Action_OnExit", ThreeInts<fn_Action_OnExit>},
    {"Horde::fn_Action_OnEnter", ThreeInts<fn_Action_OnEnter>},
    {"Horde::fn_Surface_SetGround", ThreeInts<fn_Surface_SetGround>},
    {"Horde::fn_Surface_SetWall", FourInts<fn_Surface_SetWall>},
    {"Horde::fn_Gravity_Set", [](ObjRef a, int k) { fn_Gravity_Set(a, HostileInt(k), HostileVector(k)); }},
    {"Horde::fn_Player_Float_Set",
     [](ObjRef a, int k)
     { fn_Player_Float_Set(a, HostileInt(k), HostileInt(k + 1), HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2)); }},
    {"Horde::fn_Player_Float_Move", [](ObjRef a, int k) { fn_Player_Float_Move(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Horde::fn_Player_Float_Remove", AtIndex<fn_Player_Float_Remove>},
    {"Horde::fn_Player_Float_Tick", Plain<fn_Player_Float_Tick>},
    {"Horde::fn_Player_Float_Update", Plain<fn_Player_Float_Update>},
    {"Horde::fnf_Player_Float_Get", AskIndex<float, fnf_Player_Float_Get>},
    {"Horde::fni_Player_Float_Has", AskIndex<std::int32_t, fni_Player_Float_Has>},
    {"Horde::fn_Player_Float_Clear", Plain<fn_Player_Float_Clear>},
    {"Horde::fn_Gravity_FromFloat", Plain<fn_Gravity_FromFloat>},
    {"Horde::fn_Sequence_Step", AtIndex<fn_Sequence_Step>},
    {"Horde::fn_Place", [](ObjRef a, int k) { fn_Place(a, HostileVector(k), HostileVector(k + 1)); }},
    {"Horde::fn_Orient_Set", [](ObjRef a, int k) { fn_Orient_Set(a, HostileVector(k), HostileInt(k)); }},
    {"Horde::fn_Attack_CountUse", AtIndex<fn_Attack_CountUse>},
    {"Horde::fn_Attack_Release", AtIndex<fn_Attack_Release>},
    {"Horde::fnv_GetAttackOffset", AskOf<MATH_Vector, fnv_GetAttackOffset>},
    {"Horde::fnv_GetAttackShift", AskOf<MATH_Vector, fnv_GetAttackShift>},
    {"Horde::fn_Sight_Set",
     [](ObjRef a, int k) { fn_Sight_Set(a, Other(a, k), HostileFloat(k), HostileInt(k)); }},
    {"Horde::fn_Navigation_Update", Plain<fn_Navigation_Update>},
    {"Horde::fn_Path_Request", [](ObjRef a, int k) { fn_Path_Request(a, HostileVector(k)); }},
    {"Horde::fni_Path_CleanUp", AskIndex<std::int32_t, fni_Path_CleanUp>},
    {"Horde::fn_Path_AvoidWalls", AtIndex<fn_Path_AvoidWalls>},
    {"Horde::fn_Path_Advance", Plain<fn_Path_Advance>},
    {"Horde::fni_Path_IsPointPassed",
     [](ObjRef a, int k)
     {
         // Starting from zero keeps the answer defined even if the procedure returns without
         // writing it. The lambdas below set up their answers the same way.
         std::int32_t out = 0;
         // The address is that of a local, so it is valid only until this call returns; a
         // procedure reached this way must not keep it.
         fni_Path_IsPointPassed(a, &out, HostileFloat(k));
     }},
    {"Horde::fnf_Path_GetDistanceSq", AskIndex<float, fnf_Path_GetDistanceSq>},
    {"Horde::fn_Path_SetStatus", AtIndex<fn_Path_SetStatus>},
    {"Horde::fn_Path_CheckBlocked", Plain<fn_Path_CheckBlocked>},
    {"Horde::fn_Path_CheckDestinationMoved", Plain<fn_Path_CheckDestinationMoved>},
    {"Horde::fni_Path_CanRequest", Ask<fni_Path_CanRequest>},
    {"Horde::fn_Path_Hold", Plain<fn_Path_Hold>},
    {"Horde::fn_Path_DebugDraw", Plain<fn_Path_DebugDraw>},
    {"Horde::fn_Path_LookAtPoint", Plain<fn_Path_LookAtPoint>},
    {"Horde::fn_Cell_Release", Plain<fn_Cell_Release>},
    {"Horde::fn_Cell_Mark", Plain<fn_Cell_Mark>},
    {"Horde::fn_Cell_Update", Plain<fn_Cell_Update>},
    {"Horde::fn_GridSnap_Update", Plain<fn_GridSnap_Update>},
    {"Horde::fn_GridSnap_Clear", Plain<fn_GridSnap_Clear>},
    {"Horde::fn_Setup_Actor_Flag", AtIndex<fn_Setup_Actor_Flag>},
    {"Horde::fn_FightTarget_Set", WithObject<fn_FightTarget_Set>},
    {"Horde::fn_Setup_Actor_Location", WithObject<fn_Setup_Actor_Location>},
    {"Horde::fn_Setup_Actor_Spawner", WithObject<fn_Setup_Actor_Spawner>},
    {"Horde::fn_Setup_Actor_AlliedType", AtIndex<fn_Setup_Actor_AlliedType>},
    {"Horde::fn_Reference_AddToActor", WithObject<fn_Reference_AddToActor>},
    {"Horde::fno_GetActorWeapon_FromWeaponID", AskIndex<ObjRef, fno_GetActorWeapon_FromWeaponID>},
    {"Horde::fnv_GetHeadPosition", AskOf<MATH_Vector, fnv_GetHeadPosition>},
    {"Horde::fn_ActorInfo_ToggleAttack", AtIndex<fn_ActorInfo_ToggleAttack>},
    {"Horde::fn_Reference_RemoveFromActor", WithObject<fn_Reference_RemoveFromActor>},
    {"Horde::fni_GetSearchFilter", Ask<fni_GetSearchFilter>},
    {"Horde::fno_FindAttackTarget", AskOf<ObjRef, fno_FindAttackTarget>},
    {"Horde::fno_FindCloseTarget", AskOf<ObjRef, fno_FindCloseTarget>},
    {"Horde::fni_ActorInfo_CanAttack", Ask<fni_ActorInfo_CanAttack>},
    {"Horde::fni_ActorInfo_CanPerformAttack", Ask<fni_ActorInfo_CanPerformAttack>},
    {"Horde::fni_Attack_CanReach",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The answer's address comes straight after the actor and before the real inputs, an
         // order shared by the procedures here that write an answer. The two integers must keep
         // their order, as swapping them would still compile.
         fni_Attack_CanReach(a, &out, Other(a, k), HostileInt(k), HostileInt(k + 1));
     }},
    {"Horde::fnf_Attack_GetBestRange",
     [](ObjRef a, int k)
     {
         // The answer's type has to match the procedure's pointer parameter exactly: a float here,
         // where the neighbouring yes-or-no and choice procedures take a 32-bit integer.
         float out = 0.0f;
         fnf_Attack_GetBestRange(a, &out, HostileFloat(k));
     }},
    {"Horde::fni_Attack_Special", AskIndex<std::int32_t, fni_Attack_Special>},
    {"Horde::fni_ActorComm_Ask",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Three integers follow the object, so k = 2 asks for object 2 and integers 2, 3 and 4.
         // The shared ThreeInts adapter does not fit, because it has no place for the answer or
         // the object.
         fni_ActorComm_Ask(a, &out, Other(a, k), HostileInt(k), HostileInt(k + 1), HostileInt(k + 2));
     }},
    {"Horde::fn_Attack_Select", [](ObjRef a, int k) { fn_Attack_Select(a, HostileInt(k), HostileFloat(k)); }},
    {"Horde::fni_Attack_GetBest",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         fni_Attack_GetBest(a, &out, HostileFloat(k));
     }},
    {"Horde::fni_Attack_IsAllowed",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The integer and the float both use k. They come from different helpers, so sharing the
         // index does not make them the same argument.
         fni_Attack_IsAllowed(a, &out, HostileInt(k), HostileFloat(k));
     }},
    {"Horde::fnf_Attack_GetRange", AskIndex<float, fnf_Attack_GetRange>},
    {"Horde::fni_Attack_CheckSpecial", Ask<fni_Attack_CheckSpecial>},
    {"Horde::fni_Attack_WantStrike", AskIndex<std::int32_t, fni_Attack_WantStrike>},
    {"Horde::fni_Target_IsInBand",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Nothing here puts the two integers in order or limits them; they reach the procedure
         // just as HostileInt returns them for k and k + 1.
         fni_Target_IsInBand(a, &out, Other(a, k), HostileInt(k), HostileInt(k + 1));
     }},
    {"Horde::fnf_Target_GetPredictedDistanceSq",
     [](ObjRef a, int k)
     {
         float out = 0.0f;
         // A float answer with an object and a single integer behind it, so only index k is used.
         fnf_Target_GetPredictedDistanceSq(a, &out, Other(a, k), HostileInt(k));
     }},
    {"Horde::fni_Behaviour_IsFight", Ask<fni_Behaviour_IsFight>},
    {"Horde::fni_Attack", AskIndex<std::int32_t, fni_Attack>},
    {"Horde::fn_Attack_Engage",
     [](ObjRef a, int k)
     {
         // The prefix is no guide to the signature: this fn_ procedure writes an answer, as do
         // fn_Hurt_React and fn_Hurt_Receive, while fni_HitWindow_Open goes through the same
         // AtIndex adapter as procedures without one. Choose the adapter by the declared
         // parameters.
         std::int32_t out = 0;
         fn_Attack_Engage(a, &out, Other(a, k));
     }},
    {"Horde::fni_Direction_Classify",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The two vectors take k and k + 1 so that they are asked for under different indexes;
         // with k for both, the procedure would be given the same request twice.
         fni_Direction_Classify(a, &out, HostileVector(k), HostileVector(k + 1), HostileInt(k));
     }},
    {"Horde::fnf_Destination_GetTurnSide",
     [](ObjRef a, int k)
     {
         float out = 0.0f;
         fnf_Destination_GetTurnSide(a, &out, HostileVector(k), HostileVector(k + 1));
     }},
    {"Horde::fnv_Destination_Get", AskIndex<MATH_Vector, fnv_Destination_Get>},
    {"Horde::fni_Destination_IsFar",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The second integer takes k + 1 although a float stands between the two, because the
         // count runs per type. With k = 5 the inputs are integer 5, float 5 and integer 6.
         fni_Destination_IsFar(a, &out, HostileInt(k), HostileFloat(k), HostileInt(k + 1));
     }},
    {"Horde::fni_Move_GetAction",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Both inputs are floats, so a swap would compile silently; k belongs to the first and k
         // + 1 to the second.
         fni_Move_GetAction(a, &out, HostileFloat(k), HostileFloat(k + 1));
     }},
    {"Horde::fni_Action_NeedTurn", AskIndex<std::int32_t, fni_Action_NeedTurn>},
    {"Horde::fni_Action_GetTurn", AskIndex<std::int32_t, fni_Action_GetTurn>},
    {"Horde::Action_GetBest_Idle", Ask<Action_GetBest_Idle>},
    {"Horde::fni_Wall_WantDrop", Ask<fni_Wall_WantDrop>},
    {"Horde::fni_Action_IsMove", AskIndex<std::int32_t, fni_Action_IsMove>},
    {"Horde::fnv_Ray_GetHitPoint",
     [](ObjRef a, int k)
     {
         // The empty braces initialise the whole vector, which a plain declaration might leave
         // with indeterminate components if the procedure returned early.
         MATH_Vector out{};
         fnv_Ray_GetHitPoint(a, &out, HostileVector(k), HostileVector(k + 1));
     }},
    {"Horde::fni_Move_WantReposition",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         fni_Move_WantReposition(a, &out, HostileInt(k), HostileInt(k + 1));
     }},
    {"Horde::fni_Move_ChooseAction", AskIndex<std::int32_t, fni_Move_ChooseAction>},
    {"Horde::fni_Body_CheckBump", AskIndex<std::int32_t, fni_Body_CheckBump>},
    {"Horde::fn_Msg_Bump", [](ObjRef a, int k) { fn_Msg_Bump(a, Other(a, k), HostileVector(k)); }},
    {"Horde::fn_Dest_SetKind", AtIndex<fn_Dest_SetKind>},
    {"Horde::fn_Path_Stop", Plain<fn_Path_Stop>},
    {"Horde::fni_Path_IsActive", Ask<fni_Path_IsActive>},
    {"Horde::fnm_ActorComm",
     [](ObjRef a, int k)
     {
         // Only the sender, id and i1 are filled in. The other fields keep what AI_Message{} gives
         // them, so a procedure that reads them sees initialised values.
         AI_Message request{};
         request.sender = Other(a, k);
         // The id is taken as HostileInt returns it, without being folded into a range, unlike the
         // id built for fn_Msg_Dispatch.
         request.id = HostileInt(k);
         request.i1 = HostileInt(k + 1);
         AI_Message reply{};
         // The reply comes before the request, and both go by address. The boss's procedure of the
         // same name takes its request as an object instead, so the two calls are not
         // interchangeable.
         fnm_ActorComm(a, &reply, &request);
     }},
    {"Horde::fni_IsInterruptible", Ask<fni_IsInterruptible>},
    {"Horde::fni_CanReact", Ask<fni_CanReact>},
    {"Horde::fni_Action_Check_Watching_GoOut",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         fni_Action_Check_Watching_GoOut(a, &out, HostileInt(k), HostileFloat(k));
     }},
    {"Horde::fni_GetInfo", AskIndex<std::int32_t, fni_GetInfo>},
    {"Horde::fni_Interact_TurnToInteractor", Ask<fni_Interact_TurnToInteractor>},
    {"Horde::fn_Look_ResetWeight", AtIndex<fn_Look_ResetWeight>},
    {"Horde::fn_Anim_ResetFrequency", AtIndex<fn_Anim_ResetFrequency>},
    {"Horde::fn_VelocityHistory_Fill", [](ObjRef a, int k) { fn_VelocityHistory_Fill(a, HostileVector(k)); }},
    {"Horde::fn_Push_Reset", Plain<fn_Push_Reset>},
    {"Horde::fn_Target_Set", WithObject<fn_Target_Set>},
    {"Horde::fn_Self_Refresh", Plain<fn_Self_Refresh>},
    {"Horde::fn_Velocity_Record", [](ObjRef a, int k) { fn_Velocity_Record(a, HostileVector(k)); }},
    {"Horde::fn_TargetVelocity_Reset", [](ObjRef a, int k) { fn_TargetVelocity_Reset(a, HostileVector(k)); }},
    {"Horde::fn_TargetVelocity_Record", [](ObjRef a, int k) { fn_TargetVelocity_Record(a, HostileVector(k)); }},
    {"Horde::fni_Side_IsBlocked", AskIndex<std::int32_t, fni_Side_IsBlocked>},
    {"Horde::fn_Layout_Query", Plain<fn_Layout_Query>},
    {"Horde::fn_Layout_Update", Plain<fn_Layout_Update>},
    {"Horde::fn_HitHistory_Clear", Plain<fn_HitHistory_Clear>},
    {"Horde::fni_HitWindow_Open", AtIndex<fni_HitWindow_Open>},
    {"Horde::fn_HitWindow_Close", AtIndex<fn_HitWindow_Close>},
    {"Horde::fn_WeaponTrail_Update", [](ObjRef a, int k) { fn_WeaponTrail_Update(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Horde::fn_WeaponTrail_Set", [](ObjRef a, int k) { fn_WeaponTrail_Set(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Horde::fn_Weapon_HideAll", Plain<fn_Weapon_HideAll>},
    {"Horde::fn_Slide_Request",
     [](ObjRef a, int k)
     { fn_Slide_Request(a, HostileInt(k), HostileInt(k + 1), HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2)); }},
    {"Horde::Reaction_Slide",
     [](ObjRef a, int k)
     {
         // Six inputs of three types: integers k and k + 1, one vector k, then floats k, k + 1 and
         // k + 2. For k = 1 the floats are 1, 2 and 3, and the vector is 1.
         Reaction_Slide(a, HostileInt(k), HostileInt(k + 1), HostileVector(k), HostileFloat(k), HostileFloat(k + 1),
                        HostileFloat(k + 2));
     }},
    {"Horde::fn_Bump_SetPoint", [](ObjRef a, int k) { fn_Bump_SetPoint(a, HostileVector(k)); }},
    {"Horde::fn_Avoid_SetPoint", [](ObjRef a, int k) { fn_Avoid_SetPoint(a, HostileVector(k)); }},
    {"Horde::fn_Kill", WithObject<fn_Kill>},
    {"Horde::fn_HitPoints_Set", AtIndex<fn_HitPoints_Set>},
    {"Horde::fn_Float_Stop", Plain<fn_Float_Stop>},
    {"Horde::fn_TurnSpeed_Set", [](ObjRef a, int k) { fn_TurnSpeed_Set(a, HostileFloat(k)); }},
    {"Horde::fni_Push_IsActive", Ask<fni_Push_IsActive>},
    {"Horde::fn_Push_StartToPoint",
     [](ObjRef a, int k) { fn_Push_StartToPoint(a, HostileVector(k), HostileFloat(k)); }},
    {"Horde::fn_Push_Update", Plain<fn_Push_Update>},
    {"Horde::fn_FreeZone_Update", Plain<fn_FreeZone_Update>},
    {"Horde::fni_Target_IsLineBlocked", Ask<fni_Target_IsLineBlocked>},
    {"Horde::Attack_DoCharge", Ask<Attack_DoCharge>},
    {"Horde::fn_Approach_Start", Plain<fn_Approach_Start>},
    {"Horde::fn_Approach_End", [](ObjRef a, int k) { fn_Approach_End(a, Other(a, k), HostileInt(k)); }},
    {"Horde::fni_Approach_ShouldLeave", Ask<fni_Approach_ShouldLeave>},
    {"Horde::fni_Wall_CheckCrash",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The object and the float come before the two integers, and the integers still start at
         // k.
         fni_Wall_CheckCrash(a, &out, Other(a, k), HostileFloat(k), HostileInt(k), HostileInt(k + 1));
     }},
    {"Horde::fn_Msg_Material53", Plain<fn_Msg_Material53>},
    {"Horde::fn_Wall_Orient",
     [](ObjRef a, int k) { fn_Wall_Orient(a, HostileInt(k), HostileFloat(k), HostileFloat(k + 1)); }},
    {"Horde::fn_LookDir_Set", [](ObjRef a, int k) { fn_LookDir_Set(a, HostileVector(k), HostileInt(k)); }},
    {"Horde::fn_FX_Impact",
     [](ObjRef a, int k)
     { fn_FX_Impact(a, HostileInt(k), HostileInt(k + 1), HostileFloat(k), HostileFloat(k + 1)); }},
    {"Horde::fni_Ground_HasFloorAhead", Ask<fni_Ground_HasFloorAhead>},
    {"Horde::fn_Anim_SetFrequencyFactor",
     [](ObjRef a, int k) { fn_Anim_SetFrequencyFactor(a, HostileInt(k), HostileFloat(k)); }},
    {"Horde::fn_Anim_CheckActionChange", Plain<fn_Anim_CheckActionChange>},
    {"Horde::fn_Anim_UpdateFrequency", Plain<fn_Anim_UpdateFrequency>},
    {"Horde::fn_Head_LookAt",
     [](ObjRef a, int k)
     {
         // The slot is integer k and the head is object k. The four floats fill yawFrom, yawTo,
         // pitchLower and pitchUpper in that order; they are drawn separately, so this row does
         // not ensure that a lower limit lies below its upper one or that the slot is in range.
         fn_Head_LookAt(a, HostileInt(k), Other(a, k), HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2),
                        HostileFloat(k + 3));
     }},
    {"Horde::fn_WeaponTrail_Fade", Plain<fn_WeaponTrail_Fade>},
    {"Horde::fn_PartGen_Attach", Plain<fn_PartGen_Attach>},
    {"Horde::fn_ExtraChannels_Randomise", Plain<fn_ExtraChannels_Randomise>},
    {"Horde::fn_Pelvis_Setup", Plain<fn_Pelvis_Setup>},
    {"Horde::fn_Visual_ShareChannels", [](ObjRef a, int k) { fn_Visual_ShareChannels(a, Other(a, k), Other(a, k + 1)); }},
    {"Horde::fn_HeadModifier_Set",
     [](ObjRef a, int k) { fn_HeadModifier_Set(a, Other(a, k), HostileInt(k), HostileInt(k + 1)); }},
    {"Horde::fn_Boost_Sparks", Plain<fn_Boost_Sparks>},
    {"Horde::fn_Boost_Update", Plain<fn_Boost_Update>},
    {"Horde::fn_Move_By", [](ObjRef a, int k) { fn_Move_By(a, HostileVector(k)); }},
    {"Horde::fn_TimedPush_Update", Plain<fn_TimedPush_Update>},
    {"Horde::fn_Bump_CheckEnd", Plain<fn_Bump_CheckEnd>},
    {"Horde::fn_Avoid_CheckEnd", Plain<fn_Avoid_CheckEnd>},
    {"Horde::fnf_Move_GetShortest", AskIndex<float, fnf_Move_GetShortest>},
    {"Horde::fni_Entry_CanStart", Ask<fni_Entry_CanStart>},
    {"Horde::fni_Entry_GetAction", AskIndex<std::int32_t, fni_Entry_GetAction>},
    {"Horde::fn_ZDE_Update", Plain<fn_ZDE_Update>},
    {"Horde::fn_ZDE_Hit", [](ObjRef a, int k) { fn_ZDE_Hit(a, Other(a, k)); }},
    {"Horde::fn_Attack_HitVictim", [](ObjRef a, int k) { fn_Attack_HitVictim(a, Other(a, k)); }},
    {"Horde::fni_Weapon_GetDamage", Ask<fni_Weapon_GetDamage>},
    {"Horde::fn_Reaction_Update", [](ObjRef a, int k) { fn_Reaction_Update(a, Other(a, k)); }},
    {"Horde::fn_Reaction_Expire", Plain<fn_Reaction_Expire>},
    {"Horde::fn_LookAt_Set", [](ObjRef a, int k) { fn_LookAt_Set(a, HostileVector(k)); }},
    {"Horde::fn_Turn_Update", Plain<fn_Turn_Update>},
    {"Horde::fn_LOS_Update", Plain<fn_LOS_Update>},
    {"Horde::fn_LOS_Request", Plain<fn_LOS_Request>},
    {"Horde::fn_SlowMotion_Push", [](ObjRef a, int k) { fn_SlowMotion_Push(a, HostileFloat(k), HostileFloat(k + 1)); }},
    {"Horde::fn_SlowMotion_SetEntry",
     [](ObjRef a, int k) { fn_SlowMotion_SetEntry(a, HostileInt(k), HostileFloat(k), HostileFloat(k + 1)); }},
    {"Horde::fn_SlowMotion_Sync", [](ObjRef a, int k) { fn_SlowMotion_Sync(a, HostileInt(k), HostileFloat(k)); }},
    {"Horde::fn_SlowMotion_Update", Plain<fn_SlowMotion_Update>},
    {"Horde::fn_SlowMotion_CheckRelease", Plain<fn_SlowMotion_CheckRelease>},
    {"Horde::fn_ActionHistory_Push",
     [](ObjRef a, int k) { fn_ActionHistory_Push(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Horde::fn_Msg_Dispatch",
     [](ObjRef a, int k)
     {
         // Every field the row cares about is set before the call, since the dispatcher gets the
         // finished message. Sender and object use k and k + 1, so they are requested separately.
         AI_Message message{};
         message.sender = Other(a, k);
         message.object = Other(a, k + 1);
         message.vec1 = HostileVector(k);
         message.f1 = HostileFloat(k);
         message.i1 = HostileInt(k);
         message.i2 = HostileInt(k + 1);
         // For k from 0 upward this cycles through ids 1 to 8: k = 0 gives 1, k = 7 gives 8 and k
         // = 8 gives 1 again. Eight consecutive values of k therefore cover each of these ids
         // once. A negative k could give an id below 1.
         message.id = 1 + k % 8;
         fn_Msg_Dispatch(a, message);
     }},
    {"Horde::fn_Cinematic_Settings",
     [](ObjRef a, int k)
     {
         // Unlike the dispatcher's message, this one leaves i1 as AI_Message{} sets it, and its i2
         // takes index k instead of k + 1.
         AI_Message message{};
         message.sender = Other(a, k);
         message.object = Other(a, k + 1);
         message.vec1 = HostileVector(k);
         message.f1 = HostileFloat(k);
         message.i2 = HostileInt(k);
         // The id is fixed because the procedure is called directly, without passing through the
         // dispatcher here. The fn_Msg_Dispatch row builds the same id when k % 8 is 6, for
         // instance at k = 6 or k = 14.
         message.id = 7;
         fn_Cinematic_Settings(a, message);
     }},
    {"Horde::fni_Cinematic_IsWaiting", Ask<fni_Cinematic_IsWaiting>},
    {"Horde::fn_Cinematic_Start", Plain<fn_Cinematic_Start>},
    {"Horde::fn_Cinematic_Release", AtIndex<fn_Cinematic_Release>},
    {"Horde::fn_ActionSource_Restore", Plain<fn_ActionSource_Restore>},
    {"Horde::fni_CinematicLink_IsFree", Ask<fni_CinematicLink_IsFree>},
    {"Horde::fn_Action_MergeEntry", Plain<fn_Action_MergeEntry>},
    {"Horde::fn_Target_Choose", Plain<fn_Target_Choose>},
    {"Horde::fn_Hurt_Receive",
     [](ObjRef a, int k)
     {
         // The hurt message carries a sender, one float and two integers; its object and vector
         // are not set by this row.
         AI_Message hurt{};
         hurt.sender = Other(a, k);
         hurt.f1 = HostileFloat(k);
         hurt.i1 = HostileInt(k);
         hurt.i2 = HostileInt(k + 1);
         // Holds for every k, so that changing k varies the contents of the message but not its
         // kind. The boss's hurt row uses the same id.
         hurt.id = 1;
         std::int32_t out = 0;
         // The answer's address goes between the actor and the message, and the message is passed
         // as an object, not by address.
         fn_Hurt_Receive(a, &out, hurt);
     }},
    {"Horde::fn_Hurt_ApplyDamage",
     [](ObjRef a, int k) { fn_Hurt_ApplyDamage(a, HostileFloat(k), HostileInt(k), HostileInt(k + 1)); }},
    {"Horde::fn_Hurt_React", Ask<fn_Hurt_React>},
    {"Horde::fn_Reaction_Request", AtIndex<fn_Reaction_Request>},
    {"Horde::fn_BoostEnd_Spawn", Plain<fn_BoostEnd_Spawn>},
    {"Horde::fn_Charger_BoostFall", Plain<fn_Charger_BoostFall>},
    {"Horde::fn_HitStop", [](ObjRef a, int k) { fn_HitStop(a, HostileFloat(k)); }},
    {"Horde::fn_Hurt_Sparks",
     [](ObjRef a, int k) { fn_Hurt_Sparks(a, Other(a, k), HostileInt(k), HostileInt(k + 1)); }},
    {"Horde::fn_HitEffect_Show", WithObject<fn_HitEffect_Show>},
    {"Horde::fn_Hurt_PelvisEffect", Plain<fn_Hurt_PelvisEffect>},
    // The Horde boss's answers to the managers, and the procedures its behaviours share.
    {"Horde_Boss::fni_GetInfo", [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The prefix selects the boss's version. Without it the name would resolve to the Horde's
         // own fni_GetInfo, which the using directive makes visible and which already has a row
         // above.
         Horde_Boss::fni_GetInfo(a, &out, HostileInt(k));
     }},
    {"Horde_Boss::fnv_GetHeadPosition", AskOf<MATH_Vector, Horde_Boss::fnv_GetHeadPosition>},
    {"Horde_Boss::fni_Hurt",
     [](ObjRef a, int k)
     {
         // Shorter than the Horde's hurt message: only sender, i1 and id are set, so f1 and i2
         // stay as initialised.
         AI_Message hurt{};
         hurt.sender = Other(a, k);
         hurt.i1 = HostileInt(k);
         hurt.id = 1;
         std::int32_t out = 0;
         Horde_Boss::fni_Hurt(a, &out, hurt);
     }},
    {"Horde_Boss::fnm_ActorComm",
     [](ObjRef a, int k)
     {
         // Filled with the same fields and indexes as the Horde's request above, so one k puts a
         // matching request to either procedure.
         AI_Message request{};
         request.sender = Other(a, k);
         request.id = HostileInt(k);
         request.i1 = HostileInt(k + 1);
         AI_Message reply{};
         // The reply is passed by address because it is written to; the request goes as an object.
         // Both live only as long as this call.
         Horde_Boss::fnm_ActorComm(a, &reply, request);
     }},
    {"Horde_Boss::fn_Sweep_Test", Plain<Horde_Boss::fn_Sweep_Test>},
    {"Horde_Boss::fn_Trail_Set", [](ObjRef a, int k) { Horde_Boss::fn_Trail_Set(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Horde_Boss::fn_Effect", AtIndex<Horde_Boss::fn_Effect>},
    {"Horde_Boss::fn_Attack_Choose", AtIndex<Horde_Boss::fn_Attack_Choose>},
    {"Horde_Boss::fn_KeepOnGrid", AtIndex<Horde_Boss::fn_KeepOnGrid>},
    {"Horde_Boss::fn_Body_Place", Plain<Horde_Boss::fn_Body_Place>},
    {"Horde_Boss::fn_PhaseChange", Plain<Horde_Boss::fn_PhaseChange>},
    {"Horde_Boss::fn_GoToPost", Plain<Horde_Boss::fn_GoToPost>},
    {"Horde_Boss::fn_Die", Plain<Horde_Boss::fn_Die>},
    // The combat manager's grid line scan, which the Horde's choices call.
    {"Combat_Manager::fnv_ScanGrid_Line",
     [](ObjRef a, int k)
     {
         MATH_Vector out{};
         // The integer comes before the two vectors, which use k and k + 1 and so are asked for as
         // separate points.
         Combat_Manager::fnv_ScanGrid_Line(a, &out, HostileInt(k), HostileVector(k), HostileVector(k + 1));
     }},
    {"Combat_Manager::fni_ScanGrid_TestCell",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Here the vector comes first and the integer second, the reverse of the line scan above;
         // both use index k.
         Combat_Manager::fni_ScanGrid_TestCell(a, &out, HostileVector(k), HostileInt(k));
     }},
    {"Combat_Manager::fnv_ScanGrid_GetLastFree", AskOf<MATH_Vector, Combat_Manager::fnv_ScanGrid_GetLastFree>},
    {"Combat_Manager::fni_ScanGrid_GetFlag", AskIndex<std::int32_t, Combat_Manager::fni_ScanGrid_GetFlag>},
    {"Combat_Manager::fn_ScanGrid_ResetFlags", Plain<Combat_Manager::fn_ScanGrid_ResetFlags>},
};
} // namespace

// The only way to the rows from outside, since the table and its adapters sit in an unnamed
// namespace.
Surface SurfaceTable()
{
    // The rows are constant and have static storage, so they are ready before any call and remain
    // valid after it.
    return kSurfaceRows;
}

} // namespace scripts::horde
