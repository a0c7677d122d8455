/*
 * Puts procedures with many different parameter lists behind one call shape, an object and one
 * integer, and pairs them with their names as text. SurfaceTable hands out the table; a row is
 * then called with an object a and an integer k, and turns k into whatever further arguments its
 * procedure takes. Common parameter lists go through shared templates such as Plain, AtIndex and
 * WithObject, and the others through lambdas that build the arguments on the spot. Where a
 * procedure gives an answer, the lambda supplies a local for it and drops it on return. The
 * lambdas capture nothing and keep nothing between calls, so what lasts after a call is the
 * procedure's own doing.
 */
#include "scripts/enemies/silhouette/surface.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/coordination/surface_rows.h"
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_actions.h"
#include "scripts/enemies/silhouette/silhouette_answers.h"
#include "scripts/enemies/silhouette/silhouette_body.h"
#include "scripts/enemies/silhouette/silhouette_bodypart.h"
#include "scripts/enemies/silhouette/silhouette_cinematic.h"
#include "scripts/enemies/silhouette/silhouette_comm.h"
#include "scripts/enemies/silhouette/silhouette_held.h"
#include "scripts/enemies/silhouette/silhouette_hits.h"
#include "scripts/enemies/silhouette/silhouette_impact.h"
#include "scripts/enemies/silhouette/silhouette_membership.h"
#include "scripts/enemies/silhouette/silhouette_messages.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_sensing.h"
#include "scripts/enemies/silhouette/silhouette_slowmotion.h"
#include "scripts/enemies/silhouette/silhouette_visuals.h"

namespace scripts::silhouette
{
namespace
{
using namespace scripts::coordination::surface_rows;

// A row names its procedure twice, as text and as code. Renaming or removing the function stops
// the build, but nothing here compares the text with it, so both have to be changed together. The
// written-out rows derive several arguments from one k by adding small offsets: k = 10 with
// offsets 0 to 2 asks for the values of 10, 11 and 12. Those additions are plain int sums, and the
// largest offset in them is 5, so k must not exceed 2147483642 or the sum overflows, which is
// undefined in C++.
constexpr SurfaceRow kSurfaceRows[] = {
    {"Silhouette::fn_Navigation_UpdateState", Plain<Silhouette::fn_Navigation_UpdateState>},
    {"Silhouette::fn_Grid_ReleaseCell", Plain<Silhouette::fn_Grid_ReleaseCell>},
    {"Silhouette::fn_Grid_OccupyCell", Plain<Silhouette::fn_Grid_OccupyCell>},
    {"Silhouette::fn_Target_SmoothSpeed",
     [](ObjRef a, int k) { Silhouette::fn_Target_SmoothSpeed(a, HostileVector(k)); }},
    {"Silhouette::fn_Navigation_SmoothSpeed",
     [](ObjRef a, int k) { Silhouette::fn_Navigation_SmoothSpeed(a, HostileVector(k)); }},
    {"Silhouette::fn_Target_ResetSpeedSamples",
     [](ObjRef a, int k) { Silhouette::fn_Target_ResetSpeedSamples(a, HostileVector(k)); }},
    {"Silhouette::fn_Navigation_ResetSpeedSamples",
     [](ObjRef a, int k) { Silhouette::fn_Navigation_ResetSpeedSamples(a, HostileVector(k)); }},
    {"Silhouette::fn_Navigation_FindPath",
     [](ObjRef a, int k) { Silhouette::fn_Navigation_FindPath(a, HostileVector(k)); }},
    {"Silhouette::fn_Navigation_PathAvoidWalls", AtIndex<Silhouette::fn_Navigation_PathAvoidWalls>},
    {"Silhouette::fnb_Navigation_HasPath", Ask<Silhouette::fnb_Navigation_HasPath>},
    {"Silhouette::fn_Navigation_PathCleanUp", AskIndex<std::int32_t, Silhouette::fn_Navigation_PathCleanUp>},
    {"Silhouette::fn_Navigation_PathDebugDisplay", Plain<Silhouette::fn_Navigation_PathDebugDisplay>},
    {"Silhouette::fn_Navigation_CheckTargetMoved", Plain<Silhouette::fn_Navigation_CheckTargetMoved>},
    {"Silhouette::fnb_Fight_IsIdle", Ask<Silhouette::fnb_Fight_IsIdle>},
    {"Silhouette::fn_Navigation_FollowPath", Plain<Silhouette::fn_Navigation_FollowPath>},
    {"Silhouette::fni_Navigation_IsCornerPassed",
     [](ObjRef a, int k)
     {
         // The answer comes back through a pointer, so the row needs a real variable to point at.
         // It starts at 0 and so has a defined value even if the procedure returns without writing
         // it.
         std::int32_t out = 0;
         // The pointer for the answer goes second, straight after the object, and the procedure's
         // own inputs follow; the other answering lambdas in the table keep the same order. The
         // input here is a float, which is why the value comes from HostileFloat and not
         // HostileInt.
         Silhouette::fni_Navigation_IsCornerPassed(a, &out, HostileFloat(k));
     }},
    {"Silhouette::fn_Navigation_AimAtPathPoint", Plain<Silhouette::fn_Navigation_AimAtPathPoint>},
    {"Silhouette::fn_SetDestination",
     [](ObjRef a, int k) { Silhouette::fn_SetDestination(a, HostileVector(k)); }},
    {"Silhouette::fn_SetWantedSight",
     [](ObjRef a, int k) { Silhouette::fn_SetWantedSight(a, HostileVector(k), HostileInt(k)); }},
    {"Silhouette::fn_SetSight",
     [](ObjRef a, int k) { Silhouette::fn_SetSight(a, Other(a, k), HostileFloat(k), HostileInt(k)); }},
    {"Silhouette::fn_SetTarget", WithObject<Silhouette::fn_SetTarget>},
    {"Silhouette::fnf_GetTargetDistanceSq",
     [](ObjRef a, int k)
     {
         // A float local to match the procedure's result type: the address is passed, and an
         // address, unlike a value, is not converted between int and float.
         float out = 0.0f;
         // The second object and the integer are both derived from the same k, so they change
         // together from one k to the next. Reaching another pairing of the two would need an
         // offset on one of them, as other rows do with k + 1.
         Silhouette::fnf_GetTargetDistanceSq(a, &out, Other(a, k), HostileInt(k));
     }},
    {"Silhouette::fn_Msg_SendHurt",
     [](ObjRef a, int k)
     {
         // Eleven arguments come from one k. With k = 10 the six integers ask for 10 to 15, the
         // two floats for 10 and 11, and the vector for 10. The offsets keep neighbouring
         // arguments of one type from repeating the same request. The six integers are told apart
         // only by position, so the compiler would accept two of them swapped; check the order
         // against the declaration when changing it.
         Silhouette::fn_Msg_SendHurt(a, Other(a, k), HostileInt(k), HostileInt(k + 1), HostileInt(k + 2),
                                     HostileInt(k + 3), HostileInt(k + 4), HostileInt(k + 5), HostileFloat(k),
                                     HostileVector(k), HostileFloat(k + 1));
     }},
    {"Silhouette::fn_Soul_NotifyNearCamera", AtIndex<Silhouette::fn_Soul_NotifyNearCamera>},
    {"Silhouette::fn_CombatManager_Toggle", AtIndex<Silhouette::fn_CombatManager_Toggle>},
    {"Silhouette::fn_Fight_AttackDone", AtIndex<Silhouette::fn_Fight_AttackDone>},
    {"Silhouette::fnv_GetBodyPartPosition", AskOf<MATH_Vector, Silhouette::fnv_GetBodyPartPosition>},
    {"Silhouette::fn_Target_CheckLineOfSight", Plain<Silhouette::fn_Target_CheckLineOfSight>},
    {"Silhouette::fnb_IsObstacleAhead", AskIndex<std::int32_t, Silhouette::fnb_IsObstacleAhead>},
    {"Silhouette::fn_Turn_Update", Plain<Silhouette::fn_Turn_Update>},
    {"Silhouette::fn_Sensors_Update", Plain<Silhouette::fn_Sensors_Update>},
    {"Silhouette::fn_Grid_KeepInside", Plain<Silhouette::fn_Grid_KeepInside>},
    {"Silhouette::fn_AnimSpeed_Update", Plain<Silhouette::fn_AnimSpeed_Update>},
    {"Silhouette::fn_Reaction_Slide_Update", Plain<Silhouette::fn_Reaction_Slide_Update>},
    {"Silhouette::fn_Navigation_UpdateRequest", Plain<Silhouette::fn_Navigation_UpdateRequest>},
    {"Silhouette::fn_Hurt_Reset", Plain<Silhouette::fn_Hurt_Reset>},
    {"Silhouette::fnf_PathPointDistanceSq", AskIndex<float, Silhouette::fnf_PathPointDistanceSq>},
    {"Silhouette::fn_Action_OnEnter",
     [](ObjRef a, int k) { Silhouette::fn_Action_OnEnter(a, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2)); }},
    {"Silhouette::fn_Action_OnLeave",
     [](ObjRef a, int k) { Silhouette::fn_Action_OnLeave(a, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2)); }},
    {"Silhouette::fnb_CanHitTarget", Ask<Silhouette::fnb_CanHitTarget>},
    {"Silhouette::fn_Weapon_Throw",
     [](ObjRef a, int k) { Silhouette::fn_Weapon_Throw(a, HostileInt(k), HostileVector(k)); }},
    {"Silhouette::fnv_ThrowAimDirection",
     [](ObjRef a, int k)
     {
         // The empty braces value-initialise the vector; without them a plain struct of floats
         // would start with indeterminate contents.
         MATH_Vector out{};
         // The vector and the float may share the offset 0 because they come from different
         // helpers; offsets are needed only between arguments made by the same one.
         Silhouette::fnv_ThrowAimDirection(a, &out, HostileVector(k), HostileFloat(k));
     }},
    {"Silhouette::fn_Target_Choose", AtIndex<Silhouette::fn_Target_Choose>},
    {"Silhouette::fni_GetActorInfo", AskIndex<std::int32_t, Silhouette::fni_GetActorInfo>},
    {"Silhouette::fnb_IsAvailable", AskIndex<std::int32_t, Silhouette::fnb_IsAvailable>},
    {"Silhouette::fno_GetWeapon", AskIndex<ObjRef, Silhouette::fno_GetWeapon>},
    {"Silhouette::fn_Setup_Actor_Flags", AtIndex<Silhouette::fn_Setup_Actor_Flags>},
    {"Silhouette::fn_Setup_Actor_Location", WithObject<Silhouette::fn_Setup_Actor_Location>},
    {"Silhouette::fn_ActorInfo_ToggleAttack", AtIndex<Silhouette::fn_ActorInfo_ToggleAttack>},
    {"Silhouette::fni_ActorInfo_CanAttack", Ask<Silhouette::fni_ActorInfo_CanAttack>},
    {"Silhouette::fni_ActorInfo_CanPerformAttack", Ask<Silhouette::fni_ActorInfo_CanPerformAttack>},
    {"Silhouette::fn_Reference_RemoveFromActor", WithObject<Silhouette::fn_Reference_RemoveFromActor>},
    {"Silhouette::fn_Weapon_Set",
     [](ObjRef a, int k)
     { Silhouette::fn_Weapon_Set(a, HostileInt(k), Other(a, k), Other(a, k + 1), HostileInt(k + 1)); }},
    {"Silhouette::fn_Weapon_SetInChannel",
     [](ObjRef a, int k) { Silhouette::fn_Weapon_SetInChannel(a, Other(a, k), HostileInt(k)); }},
    {"Silhouette::fn_Weapon_ReleaseAll", AtIndex<Silhouette::fn_Weapon_ReleaseAll>},
    {"Silhouette::fn_Weapon_DropOnGround", AtIndex<Silhouette::fn_Weapon_DropOnGround>},
    {"Silhouette::fn_Weapon_TakeInHand", WithObject<Silhouette::fn_Weapon_TakeInHand>},
    {"Silhouette::fn_HeldWeapon_Release", Plain<Silhouette::fn_HeldWeapon_Release>},
    {"Silhouette::fn_Kill_ByObject",
     [](ObjRef a, int k) { Silhouette::fn_Kill_ByObject(a, Other(a, k), HostileInt(k)); }},
    {"Silhouette::fn_Dissolve",
     [](ObjRef a, int k) { Silhouette::fn_Dissolve(a, HostileInt(k), HostileFloat(k)); }},
    {"Silhouette::fn_Appear_Setup",
     [](ObjRef a, int k)
     {
         // The braces value-initialise the message. The fields not assigned below, such as i1 and
         // id, get their starting value here and nowhere else in this row, so dropping the braces
         // could leave them indeterminate.
         AI_Message m{};
         // The sender is asked for with k and the object with k + 1, so that the two fields are
         // separate requests and need not name the same object.
         m.sender = Other(a, k);
         m.object = Other(a, k + 1);
         m.vec1 = HostileVector(k);
         // The float's offset is 3, not 0 as for the vector and the integer: with k = 2, vec1 and
         // i2 are made from 2 and f1 from 5. Changing an offset changes which values a given k
         // stands for in this row.
         m.f1 = HostileFloat(k + 3);
         m.i2 = HostileInt(k);
         // The message goes in as an object, not by address, and there is no reply to collect. It
         // has to be filled before this point, since the call is the last thing the row does.
         Silhouette::fn_Appear_Setup(a, m);
     }},
    {"Silhouette::fn_Appear_Start", Plain<Silhouette::fn_Appear_Start>},
    {"Silhouette::fn_HP_Damage",
     [](ObjRef a, int k) { Silhouette::fn_HP_Damage(a, HostileFloat(k), HostileInt(k), HostileInt(k + 1)); }},
    {"Silhouette::fni_Hurt",
     [](ObjRef a, int k)
     {
         // Only the sender, the two integers and the float are set afterwards; object, vec1 and id
         // keep what the braces give them.
         AI_Message m{};
         m.sender = Other(a, k);
         // i1 and i2 take neighbouring seeds so that they are not the same request: k = 4 makes i1
         // from 4 and i2 from 5, while f1 uses 4 again through the float helper.
         m.i1 = HostileInt(k);
         m.i2 = HostileInt(k + 1);
         m.f1 = HostileFloat(k);
         std::int32_t out = 0;
         // The pointer for the answer comes before the message. The integer written there is not
         // looked at, so a caller of the row cannot tell from it how the hurt was handled.
         Silhouette::fni_Hurt(a, &out, m);
     }},
    {"Silhouette::fn_Escape_FindGridExit", Ask<Silhouette::fn_Escape_FindGridExit>},
    {"Silhouette::fnm_ActorComm_Interact",
     [](ObjRef a, int k)
     {
         // Request and reply are two separate messages, so what the procedure writes into the
         // reply cannot overwrite the request it is still reading.
         AI_Message request{};
         request.sender = Other(a, k);
         // The id is whatever integer the helper gives for k, not one of the named message ids.
         // Nothing in this row checks that the procedure knows it, so an unknown id has to be
         // expected on the other side.
         request.id = HostileInt(k);
         // Value-initialised so that the reply has defined contents before the call, also for an
         // id that gets no answer.
         AI_Message reply{};
         // The reply goes first and the request second. Both are addresses of the same type, so
         // swapping them would still compile, and the procedure would then read the empty message
         // and write over the request.
         Silhouette::fnm_ActorComm_Interact(a, &reply, &request);
     }},
    {"Silhouette::fn_SlowMotion_Clear", Plain<Silhouette::fn_SlowMotion_Clear>},
    {"Silhouette::fn_SlowMotion_Arm", Plain<Silhouette::fn_SlowMotion_Arm>},
    {"Silhouette::fn_SlowMotion_AddStep",
     [](ObjRef a, int k) { Silhouette::fn_SlowMotion_AddStep(a, HostileFloat(k), HostileFloat(k + 1)); }},
    {"Silhouette::fn_SlowMotion_SetStep", [](ObjRef a, int k)
     { Silhouette::fn_SlowMotion_SetStep(a, HostileInt(k), HostileFloat(k), HostileFloat(k + 1)); }},
    {"Silhouette::fn_SlowMotion_Rescale",
     [](ObjRef a, int k) { Silhouette::fn_SlowMotion_Rescale(a, HostileInt(k), HostileFloat(k)); }},
    {"Silhouette::fn_SlowMotion_ResetTimeFactor", Plain<Silhouette::fn_SlowMotion_ResetTimeFactor>},
    {"Silhouette::fn_SlowMotion_PresetEnter", Plain<Silhouette::fn_SlowMotion_PresetEnter>},
    {"Silhouette::fn_SlowMotion_PresetRelease", Plain<Silhouette::fn_SlowMotion_PresetRelease>},
    {"Silhouette::fn_SlowMotion_HitReaction",
     [](ObjRef a, int k) { Silhouette::fn_SlowMotion_HitReaction(a, HostileFloat(k)); }},
    {"Silhouette::fn_SlowMotion_HitBoost",
     [](ObjRef a, int k) { Silhouette::fn_SlowMotion_HitBoost(a, HostileFloat(k)); }},
    {"Silhouette::fn_SlowMotion_Update", Plain<Silhouette::fn_SlowMotion_Update>},
    {"Silhouette::fn_Setup_Actor_Spawner", WithObject<Silhouette::fn_Setup_Actor_Spawner>},
    {"Silhouette::fn_Reference_Add", WithObject<Silhouette::fn_Reference_Add>},
    {"Silhouette::fnv_GetAimVector", AskOf<MATH_Vector, Silhouette::fnv_GetAimVector>},
    {"Silhouette::fn_Alert_SetA", [](ObjRef a, int k) { Silhouette::fn_Alert_SetA(a, HostileVector(k)); }},
    {"Silhouette::fn_Alert_SetB", [](ObjRef a, int k) { Silhouette::fn_Alert_SetB(a, HostileVector(k)); }},
    {"Silhouette::fn_Reaction_Slide_Stop", Plain<Silhouette::fn_Reaction_Slide_Stop>},
    {"Silhouette::fnb_ActorComm_InteractCheck",
     [](ObjRef a, int k)
     {
         // Filled by the same steps as the request of the fnm_ActorComm_Interact row, sender from
         // Other(a, k) and id from HostileInt(k), so that for one k the check and the interaction
         // are asked about alike. Change the two rows together to keep that.
         AI_Message request{};
         request.sender = Other(a, k);
         request.id = HostileInt(k);
         std::int32_t out = 0;
         // Unlike in the interaction row, the request is passed as an object and the answer is a
         // plain integer, so no reply message is needed.
         Silhouette::fnb_ActorComm_InteractCheck(a, &out, request);
     }},
    {"Silhouette::fnb_Action_InRangeA", AskIndex<std::int32_t, Silhouette::fnb_Action_InRangeA>},
    {"Silhouette::fnb_Action_InRangeB", AskIndex<std::int32_t, Silhouette::fnb_Action_InRangeB>},
    {"Silhouette::fn_Attack_ClearHits", Plain<Silhouette::fn_Attack_ClearHits>},
    {"Silhouette::fnb_HurtFlags_Test", AskIndex<std::int32_t, Silhouette::fnb_HurtFlags_Test>},
    {"Silhouette::fn_Reactions_Expire", Plain<Silhouette::fn_Reactions_Expire>},
    {"Silhouette::fn_Guard_Update", AtIndex<Silhouette::fn_Guard_Update>},
    {"Silhouette::fn_Navigation_CheckBlocked", Plain<Silhouette::fn_Navigation_CheckBlocked>},
    {"Silhouette::fnb_Cinematic_IsLinkEnded", Ask<Silhouette::fnb_Cinematic_IsLinkEnded>},
    {"Silhouette::fn_Actions_Merge", Plain<Silhouette::fn_Actions_Merge>},
    {"Silhouette::fn_Gravity_Disable", Plain<Silhouette::fn_Gravity_Disable>},
    {"Silhouette::fn_Gravity_Restore", Plain<Silhouette::fn_Gravity_Restore>},
    {"Silhouette::fn_Player_Float_Get", AskIndex<float, Silhouette::fn_Player_Float_Get>},
    {"Silhouette::fnb_Player_Float_Exists", AskIndex<std::int32_t, Silhouette::fnb_Player_Float_Exists>},
    {"Silhouette::fn_FX_WoundLevel_Update", Plain<Silhouette::fn_FX_WoundLevel_Update>},
    {"Silhouette::fn_FX_Element_SetState",
     [](ObjRef a, int k) { Silhouette::fn_FX_Element_SetState(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Silhouette::fn_FX_Flash_Update", Plain<Silhouette::fn_FX_Flash_Update>},
    {"Silhouette::fn_Weapon_AttachToHand", WithObject<Silhouette::fn_Weapon_AttachToHand>},
    {"Silhouette::fn_Template_SpawnAtActor", Plain<Silhouette::fn_Template_SpawnAtActor>},
    {"Silhouette::fn_RayCast",
     [](ObjRef a, int k)
     {
         // Receives the vector the ray cast gives back; it is value-initialised so that it is
         // defined even if nothing is written to it.
         MATH_Vector out{};
         // The two input vectors use k and k + 1. Taking both from k would ask for the same vector
         // twice, and the cast would then be tried only with equal inputs.
         Silhouette::fn_RayCast(a, &out, HostileVector(k), HostileVector(k + 1));
     }},
    {"Silhouette::fn_FX_Blood_Toggle",
     [](ObjRef a, int k) { Silhouette::fn_FX_Blood_Toggle(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Silhouette::fn_FX_HitImpact", WithObject<Silhouette::fn_FX_HitImpact>},
    {"Silhouette::fn_ActionHistory_Push", TwoInts<Silhouette::fn_ActionHistory_Push>},
    {"Silhouette::fn_Action_Set", TwoInts<Silhouette::fn_Action_Set>},
    {"Silhouette::fn_Action_Change",
     [](ObjRef a, int k) {
         // Four integers in a row, from k to k + 3: k = 7 asks for 7, 8, 9 and 10. The OnEnter and
         // OnLeave rows use the first three of these offsets. The arguments differ only by
         // position, so a changed parameter order in the procedure would not be caught by the
         // compiler.
         Silhouette::fn_Action_Change(a, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2),
                                      HostileInt(k + 3));
     }},
    {"Silhouette::fn_Behaviour_Switch", WithBehaviour<Silhouette::fn_Behaviour_Switch>},
    {"Silhouette::fn_SetActorMode", AtIndex<Silhouette::fn_SetActorMode>},
    {"Silhouette::fnm_ActorComm", Converse<Silhouette::fnm_ActorComm>},
    {"Silhouette::fnm_ActorComm_State", Answer<Silhouette::fnm_ActorComm_State>},
    {"Silhouette::fnm_ActorComm_Queries", Answer<Silhouette::fnm_ActorComm_Queries>},
    {"Silhouette::fnb_ActorComm_Ask", Question<Silhouette::fnb_ActorComm_Ask>},
    {"Silhouette::fn_ActorComm_NotifyCamera", TwoInts<Silhouette::fn_ActorComm_NotifyCamera>},
    {"Silhouette::fnb_IsBusy", AskIndex<std::int32_t, Silhouette::fnb_IsBusy>},
    {"Silhouette::fn_Hurt_CheckHP", Plain<Silhouette::fn_Hurt_CheckHP>},
    {"Silhouette::fn_Hurt_CountHitTaken", Plain<Silhouette::fn_Hurt_CountHitTaken>},
    {"Silhouette::fn_Weapon_Take",
     [](ObjRef a, int k) { Silhouette::fn_Weapon_Take(a, Other(a, k), HostileInt(k), HostileInt(k + 1)); }},
    {"Silhouette::fnm_Interact_Accept", Reply<Silhouette::fnm_Interact_Accept>},
    {"Silhouette::fn_LookAt_Update", Plain<Silhouette::fn_LookAt_Update>},
    {"Silhouette::fn_Setup_Pelvis", Plain<Silhouette::fn_Setup_Pelvis>},
    {"Silhouette::fn_Visual_ShareChannels",
     [](ObjRef a, int k) { Silhouette::fn_Visual_ShareChannels(a, Other(a, k), Other(a, k + 1)); }},
    {"Silhouette::fn_ExtraVisualChannels_RandomHide", Plain<Silhouette::fn_ExtraVisualChannels_RandomHide>},
    {"Silhouette::fn_ShapeChannels_Hide", Plain<Silhouette::fn_ShapeChannels_Hide>},
    {"Silhouette::fn_ShapeSelection_Apply",
     [](ObjRef a, int k) { Silhouette::fn_ShapeSelection_Apply(a, HostileInt(k), Other(a, k)); }},
    {"Silhouette::fn_Shape_Mdf46_Toggle", [](ObjRef a, int k)
     { Silhouette::fn_Shape_Mdf46_Toggle(a, Other(a, k), HostileInt(k), HostileInt(k + 1)); }},
    {"Silhouette::fn_Reaction_Slide_Set",
     [](ObjRef a, int k)
     {
         // Integers, vector and floats count their offsets separately, each kind starting again at
         // k. For k = 3 the integers use 3 and 4, the vector 3, and the floats 3, 4 and 5.
         Silhouette::fn_Reaction_Slide_Set(a, HostileInt(k), HostileInt(k + 1), HostileVector(k),
                                           HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2));
     }},
    {"Silhouette::fn_Reaction_Slide_Start",
     [](ObjRef a, int k)
     {
         // The same integers and floats as in the fn_Reaction_Slide_Set row, without the vector.
         // The literal difference between the two calls is that one argument, so take care not to
         // copy one list over the other.
         Silhouette::fn_Reaction_Slide_Start(a, HostileInt(k), HostileInt(k + 1), HostileFloat(k),
                                             HostileFloat(k + 1), HostileFloat(k + 2));
     }},
    {"Silhouette::fn_Fall_Start", AtIndex<Silhouette::fn_Fall_Start>},
    {"Silhouette::fn_Reaction_EndWhenActionDone", Plain<Silhouette::fn_Reaction_EndWhenActionDone>},
    {"Silhouette::fn_Player_Float_Set",
     [](ObjRef a, int k)
     {
         // The two integers are formed exactly as in the fn_Player_Float_Copy row below, so for
         // one k both procedures receive the same pair. The three floats follow with offsets 0 to
         // 2.
         Silhouette::fn_Player_Float_Set(a, HostileInt(k), HostileInt(k + 1), HostileFloat(k),
                                         HostileFloat(k + 1), HostileFloat(k + 2));
     }},
    {"Silhouette::fn_Player_Float_Copy",
     [](ObjRef a, int k) { Silhouette::fn_Player_Float_Copy(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Silhouette::fn_Player_Float_Update", Plain<Silhouette::fn_Player_Float_Update>},
    {"Silhouette::fn_Player_Float_Clear", Plain<Silhouette::fn_Player_Float_Clear>},
    {"Silhouette::fn_Player_Float_Remove", AtIndex<Silhouette::fn_Player_Float_Remove>},
    {"Silhouette::fn_AnimFrequency_SetTarget",
     [](ObjRef a, int k) { Silhouette::fn_AnimFrequency_SetTarget(a, HostileInt(k), HostileFloat(k)); }},
    {"Silhouette::fn_AnimFrequency_Update", Plain<Silhouette::fn_AnimFrequency_Update>},
    {"Silhouette::fn_AnimFrequency_Reset", AtIndex<Silhouette::fn_AnimFrequency_Reset>},
    {"Silhouette::fn_AnimSync_Setup",
     [](ObjRef a, int k) { Silhouette::fn_AnimSync_Setup(a, Other(a, k), HostileInt(k)); }},
    {"Silhouette::fn_AnimSync_Step", WithObject<Silhouette::fn_AnimSync_Step>},
    {"Silhouette::fn_Setup_Weapon", WithObject<Silhouette::fn_Setup_Weapon>},
    {"Silhouette::fni_GetTargetFilter", Ask<Silhouette::fni_GetTargetFilter>},
    {"Silhouette::fnf_Hurt_BackHitDamage",
     [](ObjRef a, int k)
     {
         float out = 0.0f;
         // The extra float is an input passed by value, while out is the result; only the address
         // marks the difference, as both are floats.
         Silhouette::fnf_Hurt_BackHitDamage(a, &out, Other(a, k), HostileFloat(k));
     }},
    {"Silhouette::fn_Spawner_ReleaseReference", Plain<Silhouette::fn_Spawner_ReleaseReference>},
    {"Silhouette::fn_Death_Start", Plain<Silhouette::fn_Death_Start>},
    {"Silhouette::fn_Dialog_RandomPlay", AtIndex<Silhouette::fn_Dialog_RandomPlay>},
};
} // namespace

// The way to the table from outside: kSurfaceRows sits in an unnamed namespace and cannot be named
// from another source file.
Surface SurfaceTable()
{
    // The array converts to a Surface here, and its length is deduced from the rows, so adding a
    // row needs no count to be updated. The array is a namespace-scope constant that lives as long
    // as the program, so a result that refers to it does not dangle after the return.
    return kSurfaceRows;
}

} // namespace scripts::silhouette
