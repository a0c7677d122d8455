/*
 * Builds a constant table that lets a caller run the Sivrena procedures by row, giving no more
 * than an actor and an index k. A row pairs a procedure's name with an adapter, which makes up the
 * remaining arguments from k through HostileInt, HostileFloat, HostileVector and Other and then
 * calls the procedure directly. Signatures that recur go through shared templates, while the rest
 * get a lambda or a small helper from this namespace. Result slots declared here are locals that
 * are dropped after the call, so what lasts is whatever the procedure does to the actor and the
 * world. SurfaceTable is the way out to other code.
 */
#include "scripts/enemies/boss_fights/surface.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_actorloop.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/boss_fights/sivrena_bodypart.h"
#include "scripts/enemies/boss_fights/sivrena_cinematic.h"
#include "scripts/enemies/boss_fights/sivrena_comm.h"
#include "scripts/enemies/boss_fights/sivrena_fight.h"
#include "scripts/enemies/boss_fights/sivrena_held.h"
#include "scripts/enemies/boss_fights/sivrena_hits.h"
#include "scripts/enemies/boss_fights/sivrena_hooks.h"
#include "scripts/enemies/boss_fights/sivrena_hurt.h"
#include "scripts/enemies/boss_fights/sivrena_hurthandling.h"
#include "scripts/enemies/boss_fights/sivrena_interactions.h"
#include "scripts/enemies/boss_fights/sivrena_life.h"
#include "scripts/enemies/boss_fights/sivrena_membership.h"
#include "scripts/enemies/boss_fights/sivrena_messages.h"
#include "scripts/enemies/boss_fights/sivrena_movement.h"
#include "scripts/enemies/boss_fights/sivrena_reach.h"
#include "scripts/enemies/boss_fights/sivrena_setup.h"
#include "scripts/enemies/boss_fights/sivrena_slot.h"
#include "scripts/enemies/boss_fights/sivrena_slowmotion.h"
#include "scripts/enemies/boss_fights/sivrena_small.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/boss_fights/sivrena_sweep.h"
#include "scripts/enemies/boss_fights/sivrena_update.h"
#include "scripts/enemies/boss_fights/sivrena_visuals.h"
#include "scripts/enemies/coordination/surface_rows.h"

namespace scripts::boss_fights
{
namespace
{
using namespace scripts::coordination::surface_rows;

// A hurt message of hostile fields from another object.
AI_Message HostileHurt(ObjRef actor, int k)
{
    // The empty braces give the fields that are not assigned below, such as id, object and vec1, a
    // defined starting value. Without them a procedure that reads such a field could act on
    // leftover stack contents, and two runs with the same k could differ.
    AI_Message message{};
    // The message is built by hand and passed straight to a procedure, so no sending step fills in
    // the sender. It has to be set here for handlers that look at who caused the hit.
    message.sender = Other(actor, k);
    message.i1 = HostileInt(k);
    // The second integer is asked for at the next index so that i1 and i2 do not come from the
    // same request. With k = 3, i1 uses index 3 and i2 uses index 4, while f1 below goes back to
    // index 3 of the float source.
    message.i2 = HostileInt(k + 1);
    message.f1 = HostileFloat(k);
    return message;
}

// A yes/no test or chooser given a hostile float (a squared distance).
template <void (*F)(ObjRef, std::int32_t*, float)> void AskAtFloat(ObjRef actor, int k)
{
    // Starts at zero so that a procedure which reads its result slot, or returns before writing to
    // it, does not leave an indeterminate value behind.
    std::int32_t out = 0;
    // The answer is dropped, which is why one template can serve both yes/no tests and choosers:
    // both write an int32 through the pointer. F must have exactly this parameter list. A
    // procedure that takes something after the float, as fnb_JumpBack_IsWanted does, needs its own
    // lambda.
    F(actor, &out, HostileFloat(k));
}

// The attack's direction for a victim of the hostile values.
void AttackDirection(ObjRef actor, int k)
{
    // The result slot is a full vector here, so the int32 slot of AskAtFloat would be too small
    // and of the wrong type. It is zeroed for the same reason as there.
    MATH_Vector out{};
    // The victim is chosen by Other from k and passed explicitly, so the direction is asked for an
    // object that need not be the actor's current target. The result goes second and the victim
    // third, and the computed direction is discarded.
    Sivrena::fnv_Attack_Direction(actor, &out, Other(actor, k));
}

// The name text and the adapter of a row are written separately and nothing ties them together at
// compile time, so a renamed or copied row must be changed in both places or it will report one
// procedure while running another. The lambdas capture nothing, which lets them be constants in
// this table. Arguments of one type that sit in the same call take successive indices k, k + 1 and
// so on, and the count starts again at k for the next type.
constexpr SurfaceRow kSurfaceRows[] = {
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
         // The slot is an int32 because the procedure answers with an integer code or flag, even
         // though the value it is asked about is a float.
         std::int32_t out = 0;
         // The float is passed by value after the result slot. An index of k = 2 therefore asks
         // about HostileFloat(2), whatever path the actor has at that moment, including none.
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
         // The slot has to be a float, since the procedure writes a squared distance through the
         // pointer. Declaring it as an integer, as the yes/no rows do, would not compile.
         float out = 0.0f;
         // The other object and the integer share index k without being related, because they come
         // from separate sources. The distance is squared, so anyone who starts using the result
         // must compare it with a squared range, for instance 25 for a reach of 5.
         Sivrena::fnf_GetTargetDistanceSq(a, &out, Other(a, k), HostileInt(k));
     }},
    {"Sivrena::fn_Msg_SendHurt",
     [](ObjRef a, int k)
     {
         // Six integers stand side by side here, so the compiler cannot notice two of them being
         // swapped and their order has to be checked against the declaration by hand. With k = 2
         // the integers use indices 2 to 7, the two floats 2 and 3, and the two vectors 2 and 3.
         // One float comes before the vectors and the other after them.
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
    {"Sivrena::fn_ActorComm_Request",
     [](ObjRef a, int k)
     {
         // The reply is an output that the procedure fills through the pointer. It starts empty so
         // that a request which gets no answer leaves defined fields behind.
         AI_Message reply{};
         // The reply slot comes right after the actor and before the object that is asked, the
         // same position the result slots have in the other rows. The three integers use k to k +
         // 2.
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
    {"Sivrena::fn_Action_OnLeave",
     [](ObjRef a, int k) { Sivrena::fn_Action_OnLeave(a, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2)); }},
    {"Sivrena::fn_Action_OnEnter",
     [](ObjRef a, int k) { Sivrena::fn_Action_OnEnter(a, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2)); }},
    {"Sivrena::fn_Tornado_Add", WithObject<Sivrena::fn_Tornado_Add>},
    {"Sivrena::fn_Tornado_Remove", WithObject<Sivrena::fn_Tornado_Remove>},
    {"Sivrena::fnb_JumpBack_IsWanted",
     [](ObjRef a, int k)
     {
         // A yes/no answer is kept in an int32, the type the procedure's pointer parameter
         // demands. A bool here could not be passed in its place.
         std::int32_t out = 0;
         // The float goes before the integer. Swapping them could still compile through implicit
         // conversion, but the float would then lose its fraction, and converting one that does
         // not fit an int32 is undefined behaviour.
         Sivrena::fnb_JumpBack_IsWanted(a, &out, HostileFloat(k), HostileInt(k));
     }},
    {"Sivrena::fnb_Turn_IsWanted", AskIndex<std::int32_t, Sivrena::fnb_Turn_IsWanted>},
    {"Sivrena::fnb_Approach_IsWanted", AskAtFloat<Sivrena::fnb_Approach_IsWanted>},
    {"Sivrena::fnb_Grab_IsWanted", Ask<Sivrena::fnb_Grab_IsWanted>},
    {"Sivrena::fnb_Evade_IsWanted", AskAtFloat<Sivrena::fnb_Evade_IsWanted>},
    {"Sivrena::fnb_Walk_Continue", Ask<Sivrena::fnb_Walk_Continue>},
    {"Sivrena::fnb_WalkTarget_IsWanted", Ask<Sivrena::fnb_WalkTarget_IsWanted>},
    {"Sivrena::fni_Idle_Action", Ask<Sivrena::fni_Idle_Action>},
    {"Sivrena::fni_Jump_Action", Ask<Sivrena::fni_Jump_Action>},
    {"Sivrena::fni_Evade_Action", Ask<Sivrena::fni_Evade_Action>},
    {"Sivrena::fni_Turn_Action", Ask<Sivrena::fni_Turn_Action>},
    {"Sivrena::fni_Walk_Action", AskAtFloat<Sivrena::fni_Walk_Action>},
    {"Sivrena::fni_SideStep_Action", Ask<Sivrena::fni_SideStep_Action>},
    {"Sivrena::fni_Dodge_Action", Ask<Sivrena::fni_Dodge_Action>},
    {"Sivrena::fnb_Duel_IsDue", Ask<Sivrena::fnb_Duel_IsDue>},
    {"Sivrena::fnb_Tornado_IsDue", AskAtFloat<Sivrena::fnb_Tornado_IsDue>},
    {"Sivrena::fnb_Special_IsDue", Ask<Sivrena::fnb_Special_IsDue>},
    {"Sivrena::fnb_StepBack_Possible", Ask<Sivrena::fnb_StepBack_Possible>},
    {"Sivrena::fnm_Duel_Input",
     [](ObjRef a, int k)
     {
         // This request is not made with HostileHurt, because the row sets nothing but f1. The
         // sender and the integers keep their starting values, so the procedure meets a request
         // that names no other object.
         AI_Message request{};
         request.f1 = HostileFloat(k);
         // Request and answer are two separate messages. Passing one message for both would let
         // the procedure overwrite f1 while it may still need to read it.
         AI_Message answer{};
         // The answer goes in by address and the request as a plain argument, in that order. Both
         // are messages, so the address sign is what tells the two roles apart at the call.
         Sivrena::fnm_Duel_Input(a, &answer, request);
     }},
    {"Sivrena::fn_Tornado_Spawn", Plain<Sivrena::fn_Tornado_Spawn>},
    {"Sivrena::fn_Place_NearTarget",
     [](ObjRef a, int k)
     {
         // Receives the place that the procedure works out. It is a local, so the position is not
         // applied to the actor by this row; any movement would have to come from the procedure
         // itself.
         MATH_Vector out{};
         // The place is asked relative to the object from Other, with a float, a vector and two
         // integers to shape it. With k = 1 the integers use indices 1 and 2, while the object,
         // the float and the vector use index 1.
         Sivrena::fn_Place_NearTarget(a, &out, Other(a, k), HostileFloat(k), HostileVector(k), HostileInt(k),
                                      HostileInt(k + 1));
     }},
    {"Sivrena::fn_Place_Blend",
     [](ObjRef a, int k)
     { Sivrena::fn_Place_Blend(a, Other(a, k), HostileFloat(k), HostileVector(k), HostileInt(k), HostileFloat(k + 1)); }},
    {"Sivrena::fn_Place_At", [](ObjRef a, int k) { Sivrena::fn_Place_At(a, HostileVector(k), HostileVector(k + 1)); }},
    {"Sivrena::fn_Sight_SetNow",
     [](ObjRef a, int k) { Sivrena::fn_Sight_SetNow(a, HostileVector(k), HostileInt(k)); }},
    {"Sivrena::fn_Duel_Burst", [](ObjRef a, int k) { Sivrena::fn_Duel_Burst(a, Other(a, k), Other(a, k + 1)); }},
    {"Sivrena::fnm_Hurt",
     [](ObjRef a, int k)
     {
         // The hurt handler answers through this message. The row for fn_Hurt_GetInfoFromMsg
         // passes the same kind of hurt message but needs no reply, so it has no such local.
         AI_Message reply{};
         // The hurt message is a temporary that lives until the end of this full expression. It
         // therefore stays valid for the whole call even if the procedure takes it by reference,
         // but the procedure must not keep a pointer to it afterwards.
         Sivrena::fnm_Hurt(a, &reply, HostileHurt(a, k));
     }},
    {"Sivrena::fn_Hurt_GetInfoFromMsg", [](ObjRef a, int k) { Sivrena::fn_Hurt_GetInfoFromMsg(a, HostileHurt(a, k)); }},
    {"Sivrena::fn_Hurt_Damage",
     [](ObjRef a, int k) { Sivrena::fn_Hurt_Damage(a, HostileFloat(k), HostileInt(k), HostileInt(k + 1)); }},
    {"Sivrena::fni_Hurt_Execute", Ask<Sivrena::fni_Hurt_Execute>},
    {"Sivrena::fnb_Hurt_DuelAllowed", Ask<Sivrena::fnb_Hurt_DuelAllowed>},
    {"Sivrena::fnb_Hurt_CounterDue", Ask<Sivrena::fnb_Hurt_CounterDue>},
    {"Sivrena::fn_Guard_Update", AtIndex<Sivrena::fn_Guard_Update>},
    {"Sivrena::fnb_IdleAction_Offer", AskIndex<std::int32_t, Sivrena::fnb_IdleAction_Offer>},
    {"Sivrena::fnb_Engage_Offer", AskIndex<std::int32_t, Sivrena::fnb_Engage_Offer>},
    {"Sivrena::fno_Engage_FindActor", AskOf<ObjRef, Sivrena::fno_Engage_FindActor>},
    {"Sivrena::fn_Engage_Actor",
     [](ObjRef a, int k)
     {
         // Takes the procedure's report on the engagement. Nothing here depends on it, so a
         // refused engagement and an accepted one look the same to whoever runs the row.
         std::int32_t done = 0;
         Sivrena::fn_Engage_Actor(a, &done, Other(a, k));
     }},
    {"Sivrena::fnv_GetAimPosition", AskOf<MATH_Vector, Sivrena::fnv_GetAimPosition>},
    {"Sivrena::fno_GetWeapon", AskIndex<ObjRef, Sivrena::fno_GetWeapon>},
    {"Sivrena::fn_Setup_Actor_Location", WithObject<Sivrena::fn_Setup_Actor_Location>},
    {"Sivrena::fn_Music_Setup", Plain<Sivrena::fn_Music_Setup>},
    {"Sivrena::fn_Relay_Setup", Plain<Sivrena::fn_Relay_Setup>},
    {"Sivrena::fnb_Music_IsDue", Ask<Sivrena::fnb_Music_IsDue>},
    {"Sivrena::fn_Music_Execute", Plain<Sivrena::fn_Music_Execute>},
    {"Sivrena::fnb_Relay_IsDue", Ask<Sivrena::fnb_Relay_IsDue>},
    {"Sivrena::fn_Relay_Send", Plain<Sivrena::fn_Relay_Send>},
    {"Sivrena::fnb_Relay_Extra", Ask<Sivrena::fnb_Relay_Extra>},
    {"Sivrena::fn_Cinematic_Leave", AtIndex<Sivrena::fn_Cinematic_Leave>},
    {"Sivrena::fnb_Cinematic_IsActive", Ask<Sivrena::fnb_Cinematic_IsActive>},
    {"Sivrena::fnb_SetupFlag", AskIndex<std::int32_t, Sivrena::fnb_SetupFlag>},
    {"Sivrena::fn_Target_Choose", Plain<Sivrena::fn_Target_Choose>},
    {"Sivrena::fn_Attack_Setup", Plain<Sivrena::fn_Attack_Setup>},
    {"Sivrena::fni_Attack_Select", AskAtFloat<Sivrena::fni_Attack_Select>},
    {"Sivrena::fnb_Attack_IsAvailable", AskIndex<std::int32_t, Sivrena::fnb_Attack_IsAvailable>},
    {"Sivrena::fnf_Attack_GetRange", AskIndex<float, Sivrena::fnf_Attack_GetRange>},
    {"Sivrena::fnf_Attack_MaxRange", AskOf<float, Sivrena::fnf_Attack_MaxRange>},
    {"Sivrena::fn_Attack_MarkUsed", AtIndex<Sivrena::fn_Attack_MarkUsed>},
    {"Sivrena::fn_Attack_AddRest", AtIndex<Sivrena::fn_Attack_AddRest>},
    {"Sivrena::fni_Attack_CountRest", AskIndex<std::int32_t, Sivrena::fni_Attack_CountRest>},
    {"Sivrena::fn_Attack_Start", [](ObjRef a, int k) { Sivrena::fn_Attack_Start(a, HostileFloat(k)); }},
    {"Sivrena::fnb_SlowMotion_AttackAvailable", Ask<Sivrena::fnb_SlowMotion_AttackAvailable>},
    {"Sivrena::fn_SlowMotion_AttackStart", Plain<Sivrena::fn_SlowMotion_AttackStart>},
    {"Sivrena::fn_Attack_SendHurt", WithObject<Sivrena::fn_Attack_SendHurt>},
    {"Sivrena::fni_Attack_Damage", Ask<Sivrena::fni_Attack_Damage>},
    {"Sivrena::fnv_Attack_Direction", AttackDirection},
    {"Sivrena::fnv_Attack_Position", AskOf<MATH_Vector, Sivrena::fnv_Attack_Position>},
    {"Sivrena::fn_Dialog_Play", AtIndex<Sivrena::fn_Dialog_Play>},
    {"Sivrena::fn_Dialog_SpeakerDone", Plain<Sivrena::fn_Dialog_SpeakerDone>},
    {"Sivrena::fni_GetActorInfo", AskIndex<std::int32_t, Sivrena::fni_GetActorInfo>},
    {"Sivrena::fnb_IsAvailable", Ask<Sivrena::fnb_IsAvailable>},
    {"Sivrena::fni_NoConstraint", Ask<Sivrena::fni_NoConstraint>},
    {"Sivrena::fn_ActorInfo_ToggleAttack", AtIndex<Sivrena::fn_ActorInfo_ToggleAttack>},
    {"Sivrena::fnm_ActorComm_Interact",
     [](ObjRef a, int k)
     {
         AI_Message reply{};
         // The hurt message is copied into a named variable, rather than passed directly as in the
         // fnm_Hurt row, because one more field has to be set before the call.
         AI_Message request = HostileHurt(a, k);
         // HostileHurt leaves id at its starting value, so without this line the interaction would
         // be asked with the same id for every k. It uses k + 2 because the helper has already
         // used k and k + 1 for i1 and i2: with k = 4 the three integers come from indices 4, 5
         // and 6.
         request.id = HostileInt(k + 2);
         Sivrena::fnm_ActorComm_Interact(a, &reply, request);
     }},
    {"Sivrena::fn_Interact_Dodge", AskIndex<std::int32_t, Sivrena::fn_Interact_Dodge>},
    {"Sivrena::fn_Interact_SideAction", Ask<Sivrena::fn_Interact_SideAction>},
    {"Sivrena::fn_Interact_Knockback", Ask<Sivrena::fn_Interact_Knockback>},
    {"Sivrena::fni_Knockback_Action", Ask<Sivrena::fni_Knockback_Action>},
    {"Sivrena::fni_SideDodge_Action", Ask<Sivrena::fni_SideDodge_Action>},
    {"Sivrena::fn_Interact_PushBack", AskOf<AI_Message, Sivrena::fn_Interact_PushBack>},
    {"Sivrena::fn_TurnRate_Set", [](ObjRef a, int k) { Sivrena::fn_TurnRate_Set(a, HostileFloat(k)); }},
    {"Sivrena::fn_TurnHold_Set", [](ObjRef a, int k) { Sivrena::fn_TurnHold_Set(a, HostileFloat(k)); }},
    {"Sivrena::fn_Item_Orient_Set", AtIndex<Sivrena::fn_Item_Orient_Set>},
    {"Sivrena::fn_Grid_WallMode_On", Plain<Sivrena::fn_Grid_WallMode_On>},
    {"Sivrena::fn_Clear20", Plain<Sivrena::fn_Clear20>},
    {"Sivrena::fn_Clear128", Plain<Sivrena::fn_Clear128>},
    {"Sivrena::fnb_Action30_Running", AskIndex<std::int32_t, Sivrena::fnb_Action30_Running>},
    {"Sivrena::fnb_Action31_Running", AskIndex<std::int32_t, Sivrena::fnb_Action31_Running>},
    {"Sivrena::fnb_ActionWalk_Running", AskIndex<std::int32_t, Sivrena::fnb_ActionWalk_Running>},
    {"Sivrena::fnb_Action_IsMoving", AskIndex<std::int32_t, Sivrena::fnb_Action_IsMoving>},
    {"Sivrena::fnb_Action_IsEvasive", AskIndex<std::int32_t, Sivrena::fnb_Action_IsEvasive>},
    {"Sivrena::fnb_Action_IsTurning", AskIndex<std::int32_t, Sivrena::fnb_Action_IsTurning>},
    {"Sivrena::fnv_GetTargetSmoothedSpeed", AskOf<MATH_Vector, Sivrena::fnv_GetTargetSmoothedSpeed>},
    {"Sivrena::fnv_GetSmoothedSpeed", AskOf<MATH_Vector, Sivrena::fnv_GetSmoothedSpeed>},
    {"Sivrena::fn_Head_RandomAction", Plain<Sivrena::fn_Head_RandomAction>},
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
         // A smaller request than the one for fnm_ActorComm_Interact: it carries a sender and an
         // id, and the other fields keep their starting values.
         AI_Message request{};
         request.sender = Other(a, k);
         // The id can use index k itself, since no other integer of this request is filled. For
         // the same k, this check and the fnm_ActorComm_Interact row therefore ask with
         // differently indexed ids, and one is not a rehearsal of the other.
         request.id = HostileInt(k);
         std::int32_t out = 0;
         // The result slot precedes the request, as in the rows that return a whole message,
         // although the answer here is a plain int32.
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
         // The cinematic takes its parameters packed in a message instead of as separate
         // arguments, so the fields have to be filled one by one. i1 and id are left at their
         // starting values.
         AI_Message m{};
         m.sender = Other(a, k);
         // The second object is asked for at k + 1 so that it is not the same request as the
         // sender. Whether two different objects come back is up to Other, so the procedure has to
         // cope with both fields naming one object.
         m.object = Other(a, k + 1);
         m.vec1 = HostileVector(k);
         m.f1 = HostileFloat(k);
         // Here i2 uses index k, unlike in HostileHurt where it uses k + 1, because i1 is not
         // filled and there is no neighbour to keep it apart from.
         m.i2 = HostileInt(k);
         // The message is purely an input: no result slot is passed, so what the start achieved
         // can be seen afterwards just in the state of the actor and the scene. The separate row
         // for fn_Cinematic_End does not run as part of this one.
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
         // Four integers in a row use k to k + 3, one more than the rows for fn_Action_OnEnter and
         // fn_Action_OnLeave. Since all four have the same type, a wrong order would compile
         // without a word.
         Sivrena::fn_Action_Change(a, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2), HostileInt(k + 3));
     }},
    {"Sivrena::fn_Behaviour_Switch", WithBehaviour<Sivrena::fn_Behaviour_Switch>},
    {"Sivrena::fnm_ActorComm", Converse<Sivrena::fnm_ActorComm>},
    {"Sivrena::fnm_ActorComm_State", Answer<Sivrena::fnm_ActorComm_State>},
    {"Sivrena::fnm_ActorComm_Queries", Answer<Sivrena::fnm_ActorComm_Queries>},
    {"Sivrena::fn_ActorComm_Build",
     [](ObjRef a, int k)
     {
         // Despite the name it is an output in this row: the procedure receives its address and
         // builds the request into it.
         AI_Message request{};
         // The built message is thrown away and is not sent on by this row. To run a request
         // together with its answer, the fn_ActorComm_Request row is the one to use.
         Sivrena::fn_ActorComm_Build(a, &request, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2));
     }},
    {"Sivrena::fnb_ActorComm_Ask", Question<Sivrena::fnb_ActorComm_Ask>},
    {"Sivrena::fn_ActorComm_NotifyCamera", TwoInts<Sivrena::fn_ActorComm_NotifyCamera>},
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
         // The integer and the object come first, then four floats with indices k to k + 3. With k
         // = 5 the floats use 5, 6, 7 and 8, while the integer and the object use 5. The floats
         // are independent of each other, so a pair meant as lower and upper limit may arrive in
         // reverse order.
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
         // Differs from the fn_Reaction_Slide_Start row below by the vector after the integers and
         // by a fourth float at the end. The two argument lists are easy to confuse when one is
         // edited by copying the other.
         Sivrena::fn_Reaction_Slide_Set(a, HostileInt(k), HostileInt(k + 1), HostileVector(k),
                                        HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2),
                                        HostileFloat(k + 3));
     }},
    {"Sivrena::fn_Reaction_Slide_Start",
     [](ObjRef a, int k)
     {
         // There is no vector here, so the caller gives no direction and the three floats follow
         // straight after the two integers, with indices k to k + 2.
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
         // The integers must stay ahead of the floats. An integer moved among the floats would be
         // converted silently, and large values would lose precision, since a float holds whole
         // numbers exactly only up to 16777216.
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
    {"Sivrena::fnb_Target_WithinReach",
     [](ObjRef a, int k)
     {
         // Holds the yes/no answer of the reach test. The test gets its object and integers from
         // the row, whereas the fnb_Attack_InReach row just after it supplies no such arguments of
         // its own.
         std::int32_t out = 0;
         // The object under test is passed explicitly, so the question can be put about something
         // other than the actor's target. The two integers use k and k + 1.
         Sivrena::fnb_Target_WithinReach(a, &out, Other(a, k), HostileInt(k), HostileInt(k + 1));
     }},
    {"Sivrena::fnb_Attack_InReach", Ask<Sivrena::fnb_Attack_InReach>},
    {"Sivrena::fn_Orientation_Update", Plain<Sivrena::fn_Orientation_Update>},
    {"Sivrena::fn_Navigation_GRID_WALL_Process", Plain<Sivrena::fn_Navigation_GRID_WALL_Process>},
    {"Sivrena::fn_Grid_SlideAround",
     [](ObjRef a, int k)
     {
         // The procedure reports through this slot as well as acting on the actor, so it needs a
         // valid address even though the row ignores the report.
         std::int32_t out = 0;
         // Vectors and floats alternate: vector k, float k, vector k + 1, float k + 1. With k = 0
         // that is vector 0, float 0, vector 1, float 1. Each type keeps its own count, so the
         // pairs share an index by position and not because their values belong together.
         Sivrena::fn_Grid_SlideAround(a, &out, HostileInt(k), HostileVector(k), HostileFloat(k), HostileVector(k + 1),
                                      HostileFloat(k + 1));
     }},
    {"Sivrena::fn_Move_TowardsTarget",
     [](ObjRef a, int k)
     {
         // Receives whether or how the move took place. Repeated runs of the row on one actor may
         // start from wherever the previous one left it, because nothing here puts the actor back.
         std::int32_t moved = 0;
         // The pair of floats comes before the pair of integers, the reverse of the
         // fn_Player_Float_Set row. Both pairs use k and k + 1, so swapping the pairs would still
         // compile and change the meaning of all four arguments.
         Sivrena::fn_Move_TowardsTarget(a, &moved, HostileFloat(k), HostileFloat(k + 1), HostileInt(k),
                                        HostileInt(k + 1));
     }},
    {"Sivrena::fn_Navigation_UpdateRequest", Plain<Sivrena::fn_Navigation_UpdateRequest>},
    {"Sivrena::fnb_Navigation_BlockedAhead", AskIndex<std::int32_t, Sivrena::fnb_Navigation_BlockedAhead>},
    {"Sivrena::fnb_Slot_MoveWanted", AskIndex<std::int32_t, Sivrena::fnb_Slot_MoveWanted>},
    {"Sivrena::fni_Slot_MoveAction", AskIndex<std::int32_t, Sivrena::fni_Slot_MoveAction>},
    {"Sivrena::fn_Clear1100", AtIndex<Sivrena::fn_Clear1100>},
    {"Sivrena::fn_Spawned_Attach", WithObject<Sivrena::fn_Spawned_Attach>},
    {"Sivrena::fn_SlowMotion_Update", Plain<Sivrena::fn_SlowMotion_Update>},
    {"Sivrena::fn_SweepWeapons", Plain<Sivrena::fn_SweepWeapons>},
    {"Sivrena::fn_SweepWeapon",
     [](ObjRef a, int k)
     {
         std::int32_t found = 0;
         // The weapon is whatever object Other gives for k, so it need not be one that the actor
         // holds. The fn_SweepWeapons row is the variant that takes no weapon from the outside.
         Sivrena::fn_SweepWeapon(a, &found, Other(a, k), HostileVector(k));
     }},
};
} // namespace

// The table itself has internal linkage, so this function is how code outside this namespace
// reaches it. Rows can be added or reordered above without touching the declaration.
Surface SurfaceTable()
{
    // The array has static storage duration, so the result may refer to its rows for the rest of
    // the program's run without a copy or any clean-up by the caller.
    return kSurfaceRows;
}

} // namespace scripts::boss_fights
