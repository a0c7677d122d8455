/*
 * Lists CrowMaster procedures by name, each beside an adapter that is called with just an actor
 * and an integer k. The adapter bridges from that one shape to the procedure's real signature: it
 * draws the further arguments from k through helper calls and gives an answer somewhere to land.
 * Control therefore runs from a row to its adapter and on to the procedure, with nothing handed
 * back to the caller by the adapters written out here. The table is constant and those adapters
 * capture nothing, so no state is kept in them between calls.
 */
#include "scripts/enemies/crowmaster/surface.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/coordination/surface_rows.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_actions.h"
#include "scripts/enemies/crowmaster/crowmaster_answers.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_cinematic.h"
#include "scripts/enemies/crowmaster/crowmaster_comm.h"
#include "scripts/enemies/crowmaster/crowmaster_fight.h"
#include "scripts/enemies/crowmaster/crowmaster_frame.h"
#include "scripts/enemies/crowmaster/crowmaster_ground.h"
#include "scripts/enemies/crowmaster/crowmaster_held.h"
#include "scripts/enemies/crowmaster/crowmaster_hits.h"
#include "scripts/enemies/crowmaster/crowmaster_hurt.h"
#include "scripts/enemies/crowmaster/crowmaster_membership.h"
#include "scripts/enemies/crowmaster/crowmaster_messages.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_path.h"
#include "scripts/enemies/crowmaster/crowmaster_slowmotion.h"
#include "scripts/enemies/crowmaster/crowmaster_visuals.h"
#include "scripts/enemies/crowmaster/crowmaster_weapon.h"

namespace scripts::crowmaster
{
namespace
{
using namespace scripts::coordination::surface_rows;

// A row holds the qualified name as text and the procedure as code. The compiler checks only the
// second, so a rename needs the string changed by hand as well. Common signatures use a template
// from surface_rows, named after what follows the actor; others get a lambda, which must capture
// nothing because k is its only source of variation. The fn_SetAction row goes further and fixes
// its last three arguments at -1, 1 and 1, so there only the action changes with k. The array's
// length comes from the list, so a new row needs no count.
constexpr SurfaceRow kSurfaceRows[] = {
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
         // Each kind of argument has its own running index starting at k. For k = 3 the object
         // uses index 3, the six integers 3 to 8, the two floats 3 and 4, and the vector 3. The
         // second float sits after the vector but still takes k + 1, the next index of its kind.
         // Six integers in a row cannot be told apart by type, so an exchanged pair would compile
         // unnoticed; their order has to follow the procedure's parameters.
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
         // The procedure answers through a pointer, so it needs real storage even though the
         // answer is dropped when the lambda ends. Starting at 0 gives the variable a defined
         // value before the call, whether the procedure reads it, writes it or returns early.
         std::int32_t out = 0;
         // The + 1 applies to the index and not to the result: k = 5 asks HostileInt for entries 5
         // and 6, and the two integers need not be neighbours in value.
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
         // The object and the integer can share k because they come from different helpers. Other
         // is also given the actor, so its choice may depend on who is asking as well as on the
         // index.
         CrowMaster::fnb_Attack_IsAllowed(a, &out, Other(a, k), HostileInt(k));
     }},
    {"CrowMaster::fnb_Distance_InBand",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Two integers need two indices; writing k twice would ask for the same entry for both.
         // Nothing here sorts them, so the procedure can be called with the first greater than the
         // second.
         CrowMaster::fnb_Distance_InBand(a, &out, Other(a, k), HostileInt(k), HostileInt(k + 1));
     }},
    {"CrowMaster::fn_Alert_SetA", [](ObjRef a, int k) { CrowMaster::fn_Alert_SetA(a, HostileVector(k)); }},
    {"CrowMaster::fnb_ActorComm_InteractCheck",
     [](ObjRef a, int k)
     {
         // The empty braces initialise the whole message, so the fields not assigned below hold
         // their initial values instead of leftovers from the stack. Removing them could make the
         // result differ from one call to the next for the same k.
         AI_Message request{};
         request.sender = Other(a, k);
         // Only the sender and the id vary with k. A procedure that also depends on other fields
         // of the request sees them at their initial values in this row; the rows built on
         // HostileRequest get their whole message from that helper instead.
         request.id = HostileInt(k);
         std::int32_t out = 0;
         // The request is a named local passed as an object and not by address, unlike the message
         // rows further down. It lives until the lambda returns, so it outlasts the call even if
         // the parameter is a reference.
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
    {"CrowMaster::fn_SetAction",
     [](ObjRef a, int k) { CrowMaster::fn_SetAction(a, HostileInt(k), -1, 1, 1); }},
    {"CrowMaster::fn_SwitchBehaviour", WithBehaviour<CrowMaster::fn_SwitchBehaviour>},
    {"CrowMaster::fnb_Entry_IsCinematic", Ask<CrowMaster::fnb_Entry_IsCinematic>},
    {"CrowMaster::fn_Cinematic_RestoreInit", Plain<CrowMaster::fn_Cinematic_RestoreInit>},
    {"CrowMaster::fnb_TargetState_Test",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The integer goes in unchecked: no range test stands between HostileInt and the
         // procedure, so whatever limits the tested code has must be handled on the other side of
         // the call.
         CrowMaster::fnb_TargetState_Test(a, &out, HostileInt(k));
     }},
    {"CrowMaster::fnv_GetTargetSmoothedSpeed", AskOf<MATH_Vector, CrowMaster::fnv_GetTargetSmoothedSpeed>},
    {"CrowMaster::fn_SlowMotion_Arm", Plain<CrowMaster::fn_SlowMotion_Arm>},
    {"CrowMaster::fn_SlowMotion_Clear", Plain<CrowMaster::fn_SlowMotion_Clear>},
    {"CrowMaster::fn_Sight_SetTurnRate", [](ObjRef a, int k) { CrowMaster::fn_Sight_SetTurnRate(a, HostileFloat(k)); }},
    {"CrowMaster::fn_Sight_SetTurnHold", [](ObjRef a, int k) { CrowMaster::fn_Sight_SetTurnHold(a, HostileFloat(k)); }},
    {"CrowMaster::fn_Sight_SetTurnActive", AtIndex<CrowMaster::fn_Sight_SetTurnActive>},
    {"CrowMaster::fn_Setup_Init", Plain<CrowMaster::fn_Setup_Init>},
    {"CrowMaster::fn_Hurt_Decode",
     [](ObjRef a, int k)
     {
         // The message needs a name because the procedure takes its address, and C++ does not
         // allow the address of a temporary returned by value. It dies with the lambda, so a
         // pointer kept by the procedure beyond this call would no longer be valid.
         const AI_Message message = HostileRequest(a, k);
         CrowMaster::fn_Hurt_Decode(a, &message);
     }},
    {"CrowMaster::fnb_Hurt_CanReact", Ask<CrowMaster::fnb_Hurt_CanReact>},
    {"CrowMaster::fn_Hurt_ApplyDamage", [](ObjRef a, int k) { CrowMaster::fn_Hurt_ApplyDamage(a, HostileFloat(k)); }},
    {"CrowMaster::fn_HeldWeapon_Release", Plain<CrowMaster::fn_HeldWeapon_Release>},
    {"CrowMaster::fn_WeaponSlot_Enable", AtIndex<CrowMaster::fn_WeaponSlot_Enable>},
    {"CrowMaster::fn_WeaponSlot_Disable", AtIndex<CrowMaster::fn_WeaponSlot_Disable>},
    {"CrowMaster::fn_WeaponSlot_GeometryOn", AtIndex<CrowMaster::fn_WeaponSlot_GeometryOn>},
    {"CrowMaster::fn_WeaponSlot_GeometryOff", AtIndex<CrowMaster::fn_WeaponSlot_GeometryOff>},
    {"CrowMaster::fni_GetActiveWeaponValue", Ask<CrowMaster::fni_GetActiveWeaponValue>},
    {"CrowMaster::fn_ActorInfo_ToggleAttack", AtIndex<CrowMaster::fn_ActorInfo_ToggleAttack>},
    {"CrowMaster::fni_ActorInfo_CanAttack", Ask<CrowMaster::fni_ActorInfo_CanAttack>},
    {"CrowMaster::fn_Setup_AlliedType", AtIndex<CrowMaster::fn_Setup_AlliedType>},
    {"CrowMaster::fno_ActorInteraction_TakeWeapon", AskIndex<ObjRef, CrowMaster::fno_ActorInteraction_TakeWeapon>},
    {"CrowMaster::fni_GetActorInfo", AskIndex<std::int32_t, CrowMaster::fni_GetActorInfo>},
    {"CrowMaster::fn_Reference_Remove", WithObject<CrowMaster::fn_Reference_Remove>},
    {"CrowMaster::fn_Attack_ClearHits", Plain<CrowMaster::fn_Attack_ClearHits>},
    {"CrowMaster::fn_Visible_Set", AtIndex<CrowMaster::fn_Visible_Set>},
    {"CrowMaster::fn_RobeSmoke_Toggle", AtIndex<CrowMaster::fn_RobeSmoke_Toggle>},
    {"CrowMaster::fn_Body_SetParticles",
     [](ObjRef a, int k) { CrowMaster::fn_Body_SetParticles(a, Other(a, k), HostileInt(k), HostileInt(k + 1)); }},
    {"CrowMaster::fn_Cloth_Attach", Plain<CrowMaster::fn_Cloth_Attach>},
    {"CrowMaster::fn_Cloth_TriggerFX", AtIndex<CrowMaster::fn_Cloth_TriggerFX>},
    {"CrowMaster::fn_Death_VisualStep", AtIndex<CrowMaster::fn_Death_VisualStep>},
    {"CrowMaster::fn_Particles_Emit", Plain<CrowMaster::fn_Particles_Emit>},
    {"CrowMaster::fn_Spawner_Notify", Plain<CrowMaster::fn_Spawner_Notify>},
    {"CrowMaster::fn_Clothing_Release", WithObject<CrowMaster::fn_Clothing_Release>},
    {"CrowMaster::fn_WeaponSlot_Release", AskIndex<ObjRef, CrowMaster::fn_WeaponSlot_Release>},
    {"CrowMaster::fn_Weapon_Drop", AtIndex<CrowMaster::fn_Weapon_Drop>},
    {"CrowMaster::fn_Weapon_ShowVisual", Plain<CrowMaster::fn_Weapon_ShowVisual>},
    {"CrowMaster::fn_Weapon_FadeUpdate", Plain<CrowMaster::fn_Weapon_FadeUpdate>},
    {"CrowMaster::fn_Attack_HitActors",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The fn_ prefix does not mean that a procedure has no answer. This one writes through a
         // pointer in second place, as do fn_CryForHelp_Answer, fn_CryForHelp_Call,
         // fn_Path_CleanUp and fn_Msg_Hurt, so check the declaration before choosing a template
         // such as WithObject for a row.
         CrowMaster::fn_Attack_HitActors(a, &out, Other(a, k));
     }},
    {"CrowMaster::fn_Attack_SendHurt", WithObject<CrowMaster::fn_Attack_SendHurt>},
    {"CrowMaster::fni_ActorInfo_CanPerformAttack", Ask<CrowMaster::fni_ActorInfo_CanPerformAttack>},
    {"CrowMaster::fn_Setup_Actor_Flag", AtIndex<CrowMaster::fn_Setup_Actor_Flag>},
    {"CrowMaster::fnv_GetHeadPos", AskOf<MATH_Vector, CrowMaster::fnv_GetHeadPos>},
    {"CrowMaster::fn_Setup_Online", Plain<CrowMaster::fn_Setup_Online>},
    {"CrowMaster::fn_Setup_Offline", Plain<CrowMaster::fn_Setup_Offline>},
    {"CrowMaster::fn_Setup_Release", Plain<CrowMaster::fn_Setup_Release>},
    {"CrowMaster::fn_Msg_Hurt",
     [](ObjRef a, int k)
     {
         const AI_Message message = HostileRequest(a, k);
         // Separate from the message, which is const: the procedure reads one and writes the
         // other, so the reply cannot be taken from a field of the message afterwards.
         std::int32_t reply = 0;
         // Two pointers follow the actor, the reply first and the message second. Their types are
         // unrelated, so exchanging them is a compile error, unlike an exchange of two integers.
         CrowMaster::fn_Msg_Hurt(a, &reply, &message);
     }},
    {"CrowMaster::fn_Alert_SetB", [](ObjRef a, int k) { CrowMaster::fn_Alert_SetB(a, HostileVector(k)); }},
    {"CrowMaster::fn_Msg_CinematicInit",
     [](ObjRef a, int k)
     {
         const AI_Message message = HostileRequest(a, k);
         // No reply variable here: this message procedure takes the actor and the message alone,
         // so its effects can only show in the state it changes, not in a value given to this
         // adapter.
         CrowMaster::fn_Msg_CinematicInit(a, &message);
     }},
    {"CrowMaster::fn_Hurt_React", Plain<CrowMaster::fn_Hurt_React>},
    {"CrowMaster::fn_HitFX_Show", Plain<CrowMaster::fn_HitFX_Show>},
    {"CrowMaster::fnm_ActorComm_Interact", Converse<CrowMaster::fnm_ActorComm_Interact>},
    {"CrowMaster::fn_Path_Clear", Plain<CrowMaster::fn_Path_Clear>},
    {"CrowMaster::fni_GetDodgeAction", Ask<CrowMaster::fni_GetDodgeAction>},
    {"CrowMaster::fni_ComboStep_Side", Ask<CrowMaster::fni_ComboStep_Side>},
    {"CrowMaster::fni_ComboStep_Back", Ask<CrowMaster::fni_ComboStep_Back>},
    {"CrowMaster::fni_ComboStep_None", Ask<CrowMaster::fni_ComboStep_None>},
    {"CrowMaster::fn_TargetState_Update", WithObject<CrowMaster::fn_TargetState_Update>},
    {"CrowMaster::fnb_Guard_CanPlay", Ask<CrowMaster::fnb_Guard_CanPlay>},
    {"CrowMaster::fno_GetLevelTeleport", AskOf<ObjRef, CrowMaster::fno_GetLevelTeleport>},
    {"CrowMaster::fnb_Fight_EngageCurrent", Ask<CrowMaster::fnb_Fight_EngageCurrent>},
    {"CrowMaster::fni_GetTargetFilter", Ask<CrowMaster::fni_GetTargetFilter>},
    {"CrowMaster::fni_ClassifyDirection",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The two vectors have the same type, so exchanging k and k + 1 would compile and
         // silently reverse their roles. The integer restarts at k because it is counted apart
         // from the vectors: for k = 4 the call uses vectors 4 and 5 and integer 4.
         CrowMaster::fni_ClassifyDirection(a, &out, HostileVector(k), HostileVector(k + 1), HostileInt(k));
     }},
    {"CrowMaster::fni_SelectCombo",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Integer first, float second. fni_ValidateCombo_D below takes the same two kinds in the
         // opposite order, so copying one row's argument list to the other can compile through
         // implicit number conversion and cut the float's fraction off: 2.75 would arrive as 2.
         CrowMaster::fni_SelectCombo(a, &out, HostileInt(k), HostileFloat(k));
     }},
    {"CrowMaster::fni_ValidateCombo_D",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Float first, integer second, the reverse of fni_SelectCombo. Both use index k, which is
         // no clash, as each helper has its own numbering.
         CrowMaster::fni_ValidateCombo_D(a, &out, HostileFloat(k), HostileInt(k));
     }},
    {"CrowMaster::fnb_NeedsToMove", Ask<CrowMaster::fnb_NeedsToMove>},
    {"CrowMaster::fni_SelectMove", AskIndex<std::int32_t, CrowMaster::fni_SelectMove>},
    {"CrowMaster::fn_Layout_Update", Plain<CrowMaster::fn_Layout_Update>},
    {"CrowMaster::fnb_Fight_Decide", AskIndex<std::int32_t, CrowMaster::fnb_Fight_Decide>},
    {"CrowMaster::fnv_CryForHelp_GetPosition", AskOf<MATH_Vector, CrowMaster::fnv_CryForHelp_GetPosition>},
    {"CrowMaster::fn_CryForHelp_Answer",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The vector is passed straight from the helper without a local. Should the parameter be
         // a const reference, a temporary bound to it lives until the end of this full expression,
         // which covers the call but nothing after it.
         CrowMaster::fn_CryForHelp_Answer(a, &out, HostileVector(k));
     }},
    {"CrowMaster::fnb_CryForHelp_CanJoin",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // This has the same argument pattern as fnb_Attack_IsAllowed: answer, object, integer.
         // The object is passed on as Other returns it, with no test for null here, so the
         // procedure is the one that decides what an unusable object means.
         CrowMaster::fnb_CryForHelp_CanJoin(a, &out, Other(a, k), HostileInt(k));
     }},
    {"CrowMaster::fn_CryForHelp_Call",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // WithObject would not fit although an object is the only input, because the answer
         // pointer stands between the actor and the object; that extra parameter is why the row is
         // written out.
         CrowMaster::fn_CryForHelp_Call(a, &out, Other(a, k));
     }},
    {"CrowMaster::fni_Action_ChooseApproach",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The answer is an integer while the input is a vector, so the local's type follows the
         // procedure's result and not its argument. The two are independent when another row is
         // modelled on this one.
         CrowMaster::fni_Action_ChooseApproach(a, &out, HostileVector(k));
     }},
    {"CrowMaster::fni_Grid_CellCoord",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // A single coordinate goes in as a float and a whole number comes out. The float is
         // handed over unrounded, which leaves the rounding, and the treatment of values outside
         // the grid, to the procedure.
         CrowMaster::fni_Grid_CellCoord(a, &out, HostileFloat(k));
     }},
    {"CrowMaster::fnv_Grid_CellPoint",
     [](ObjRef a, int k)
     {
         // The answer is a vector here, so the local changes type with it; a std::int32_t would
         // not match the pointer. AskOf covers vector answers elsewhere in the table, but only for
         // procedures without further arguments.
         MATH_Vector out{};
         // Three integers and a vector: for k = 2 the integers use indices 2, 3 and 4 and the
         // vector index 2. C++ does not fix the order in which call arguments are evaluated, so
         // the helpers must give the same results whichever of them runs first.
         CrowMaster::fnv_Grid_CellPoint(a, &out, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2),
                                        HostileVector(k));
     }},
    {"CrowMaster::fn_Path_Find", [](ObjRef a, int k) { CrowMaster::fn_Path_Find(a, HostileVector(k)); }},
    {"CrowMaster::fn_Path_CleanUp",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The count is whatever the helper returns for k, with no comparison against the length
         // of the actor's current path. The two can disagree, and the adapter makes no attempt to
         // reconcile them.
         CrowMaster::fn_Path_CleanUp(a, &out, HostileInt(k));
     }},
    {"CrowMaster::fn_Path_KeepOffWalls", AtIndex<CrowMaster::fn_Path_KeepOffWalls>},
    {"CrowMaster::fn_Path_Follow", Plain<CrowMaster::fn_Path_Follow>},
    {"CrowMaster::fn_Path_Refresh", Plain<CrowMaster::fn_Path_Refresh>},
    {"CrowMaster::fn_Path_CheckGoalMoved", Plain<CrowMaster::fn_Path_CheckGoalMoved>},
    {"CrowMaster::fn_Path_DebugDisplay", Plain<CrowMaster::fn_Path_DebugDisplay>},
    {"CrowMaster::fn_Path_AimAtCurrentPoint", Plain<CrowMaster::fn_Path_AimAtCurrentPoint>},
    {"CrowMaster::fn_Grid_UpdateOccupation", Plain<CrowMaster::fn_Grid_UpdateOccupation>},
    {"CrowMaster::fnb_Path_CanSearch", Ask<CrowMaster::fnb_Path_CanSearch>},
    {"CrowMaster::fnb_Path_IsValid", Ask<CrowMaster::fnb_Path_IsValid>},
    {"CrowMaster::fn_Path_ResetWait", Plain<CrowMaster::fn_Path_ResetWait>},
    {"CrowMaster::fn_Nav_SetBlocked", Plain<CrowMaster::fn_Nav_SetBlocked>},
    {"CrowMaster::fnb_Grid_IsUncrowded",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Only the point varies with k; anything else the test needs has to come from the actor
         // or the world, so the same k can give different answers as those change.
         CrowMaster::fnb_Grid_IsUncrowded(a, &out, HostileVector(k));
     }},
    {"CrowMaster::fn_Ground_Snap", Plain<CrowMaster::fn_Ground_Snap>},
    {"CrowMaster::fn_Attached_Update", Plain<CrowMaster::fn_Attached_Update>},
    {"CrowMaster::fn_Attached_Place",
     [](ObjRef a, int k) { CrowMaster::fn_Attached_Place(a, Other(a, k), HostileVector(k)); }},
    {"CrowMaster::fn_Push_Clear", Plain<CrowMaster::fn_Push_Clear>},
    {"CrowMaster::fn_Push_EndCheck", Plain<CrowMaster::fn_Push_EndCheck>},
    {"CrowMaster::fn_Push_Move", Plain<CrowMaster::fn_Push_Move>},
    {"CrowMaster::fn_Guard_SetItemFlag", AtIndex<CrowMaster::fn_Guard_SetItemFlag>},
    {"CrowMaster::fnb_Contact_Check", AskIndex<std::int32_t, CrowMaster::fnb_Contact_Check>},
    {"CrowMaster::fnb_Contact_CanCounter", AskIndex<std::int32_t, CrowMaster::fnb_Contact_CanCounter>},
    {"CrowMaster::fn_Contact_Counter",
     [](ObjRef a, int k) { CrowMaster::fn_Contact_Counter(a, Other(a, k), HostileVector(k)); }},
};
} // namespace

// The table sits in an unnamed namespace, so this function is the way for other source files to
// reach it. The array has static storage and is constant, so a result that merely refers to it
// stays valid for the whole run, and repeated calls describe the same rows in the same order.
Surface SurfaceTable()
{
    return kSurfaceRows;
}

} // namespace scripts::crowmaster
