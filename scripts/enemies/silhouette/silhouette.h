// What the Silhouette's tracks are and what other models and its own files call: its set-up and removal,
// its action and behaviour hooks, the turn in place, the per-frame tracks and their procedures, with its
// copies of the common enemy procedures.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/silhouette/silhouette_actions.h"
#include "scripts/enemies/silhouette/silhouette_body.h"
#include "scripts/enemies/silhouette/silhouette_comm.h"
#include "scripts/enemies/silhouette/silhouette_hits.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Message;

namespace scripts::Silhouette
{

// Registered functions.
int bhv_RewindRestore();
int bhv_Init();
int bhv_TurnInPlace();
int bhv_Start();
int bhv_Remove();
int bhv_Update();
int bhv_Movement();
int bhv_LookAt();
int bhv_Reaction();
int bhv_Appear();
int bhv_Messages();
int bhv_Watch();
int bhv_Attack();
int bhv_Leap();

// The set-ups that the actor-mode change runs.
void fn_Setup_Online(ObjRef actor);
void fn_Setup_Offline(ObjRef actor);
void fn_Setup_Reactivate(ObjRef actor);
void fn_Setup_Release(ObjRef actor);
void fn_TurnActions_Fill(ObjRef actor);
void fn_Shape_ChooseRandom(ObjRef actor);
void fn_Spawner_NotifyGone(ObjRef actor);
void fn_HeldWeapon_Detach(ObjRef actor);

// Visuals: element 0 of graphic objects 0 to 5 of the object shown (1) or hidden (0); the body's update and
// its particle entries.
void fn_Visual_ShowElements(ObjRef actor, ObjRef object, std::int32_t show);
void fn_Visual_ShowBodyElements(ObjRef actor, ObjRef object);
void fn_Body_SetUpdate(ObjRef actor, std::int32_t on);
void fn_Body_Particles99(ObjRef actor, std::int32_t on);
void fn_Body_ParticlesOn(ObjRef actor, std::int32_t hideWeapons);
void fn_Body_ParticlesOff(ObjRef actor, std::int32_t finalBursts);

// Action and behaviour hooks.
void fn_Action_OnEnter(ObjRef actor, std::int32_t action, std::int32_t keepState, std::int32_t switchBehaviour);
void fn_Action_OnLeave(ObjRef actor, std::int32_t action, std::int32_t keepState, std::int32_t switchBehaviour);
void fn_Behaviour_OnSwitch(ObjRef actor, AI_Function* function);
void fni_IsLeapWithTarget(ObjRef actor, std::int32_t* out, std::int32_t action);
void fn_TurnInPlace_Start(ObjRef actor, AI_Function* behaviour, std::int32_t state, const MATH_Vector& direction,
                          ObjRef lookTarget);
void fn_ZoneB32_Set(ObjRef actor, std::int32_t* out, std::int32_t value);
void fn_TurnSpeed_Set(ObjRef actor, float value);
void fn_ItemTurn_Set(ObjRef actor, std::int32_t value);
void fn_TurnWindow_Set(ObjRef actor, float value);
void fn_KeepOnGrid_Off(ObjRef actor);
void fn_KeepOnGrid_On(ObjRef actor);
void fni_GetIdleAction(ObjRef actor, std::int32_t* out);
void fn_ZoneA_Change(ObjRef actor, std::int32_t set, std::int32_t clear);

// The per-frame procedures.
void fn_Turn_Update(ObjRef actor);
void fnb_IsLeapMoving(ObjRef actor, std::int32_t* out, std::int32_t action);
void fnb_IsSharedFlagASet(ObjRef actor, std::int32_t* out);
void fn_AnimSpeed_Update(ObjRef actor);
void fn_Hurt_Reset(ObjRef actor);
void fn_Sensors_Update(ObjRef actor);
void fn_Grid_KeepInside(ObjRef actor);
void fn_Reaction_Slide_Update(ObjRef actor);
void fn_Navigation_UpdateRequest(ObjRef actor);
void fn_Gravity_SetIfChanged(ObjRef actor, std::int32_t smooth, const MATH_Vector& gravity);
void fn_Dissolve(ObjRef actor, std::int32_t action, float duration);
void fnf_PathPointDistanceSq(ObjRef actor, float* out, std::int32_t which);

// The watch and the attack.
void fn_Target_Choose(ObjRef actor, std::int32_t silent);
void fn_Target_Engage(ObjRef actor, ObjRef object);
void fnb_CanHitTarget(ObjRef actor, std::int32_t* out);
void fnb_IsLineFree(ObjRef actor, std::int32_t* out, const MATH_Vector& point);
void fn_RayCast(ObjRef actor, MATH_Vector* out, const MATH_Vector& from, const MATH_Vector& vector);
void fn_Attack_ChooseRandom(ObjRef actor, std::int32_t* out);
void fn_Attack_Play(ObjRef actor, std::int32_t action, float distanceSq);
void fnb_CanThrowAt(ObjRef actor, std::int32_t* out, const MATH_Vector& point);
void fn_Weapon_Throw(ObjRef actor, std::int32_t index, const MATH_Vector& point);
void fnv_ThrowAimDirection(ObjRef actor, MATH_Vector* out, const MATH_Vector& toTarget, float distance);
void fnb_IsOnScreen(ObjRef actor, std::int32_t* out);
// The same reach, 0, whatever the action: a Silhouette is always in range to attack.
void fnf_GetAttackRange(ObjRef actor, float* out, std::int32_t action);

// The hurts.
void fni_Hurt(ObjRef actor, std::int32_t* out, const AI_Message& message);
void fn_Hurt_ReadMessage(ObjRef actor, const AI_Message& message);
void fni_Hurt_ChooseReaction(ObjRef actor, std::int32_t* out);
void fni_Hurt_DuringKill(ObjRef actor, std::int32_t* out);
void fn_Hurt_Push(ObjRef actor);
void fn_Hurt_Recover(ObjRef actor, std::int32_t force);
void fnb_Hurt_IsFromHeld(ObjRef actor, std::int32_t* out, const AI_Message& message);
void fn_HP_Damage(ObjRef actor, float damage, std::int32_t keepOne, std::int32_t finishing);
void fn_Hurt_VisualOnly_Toggle(ObjRef actor, const AI_Message& message, std::int32_t keepOne, std::int32_t flag,
                               std::int32_t applyDamage);
void fn_Flags16_Change(ObjRef actor, std::int32_t set, std::int32_t clear);

// The reactions, the kill and death.
void fnb_UseDuplicate(ObjRef actor, std::int32_t* out);
void fn_ShapeChannels_CopyUpdate(ObjRef actor, ObjRef from, ObjRef to, std::int32_t flag);
void fn_Duplicate_SetTimeFactor(ObjRef actor, ObjRef object);
void fn_Escape_FindGridExit(ObjRef actor, std::int32_t* out);
void fn_Escape_ClassifySide(ObjRef actor, std::int32_t* out);

// The appearance.
void fn_Appear_Setup(ObjRef actor, const AI_Message& message);
void fn_Appear_Start(ObjRef actor);
void fnb_IsAppearing(ObjRef actor, std::int32_t* out);
void fn_Appear_RestoreInitAction(ObjRef actor);
void fnb_Appear_HitActors(ObjRef actor, std::int32_t* out, std::int32_t skipTargets, std::int32_t a, std::int32_t b);
void fnb_ActorFlags_Test(ObjRef actor, std::int32_t* out, std::int32_t mask);

// The leap.
void fno_Leap_NextNode(ObjRef actor, ObjRef* out);
void fn_Leap_HitActors(ObjRef actor);
void fn_Leap_Hurt(ObjRef actor, ObjRef victim);
// Keeps the actor in the first free entry of the hit list: false when it is there already or the list is
// full (then reported).
bool HitList_Take(ObjRef actor, ObjRef victim);

// The answers to the combat manager.
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flags);
void fno_GetWeapon(ObjRef actor, ObjRef* out, std::int32_t slot);
void fn_Setup_Actor_Flags(ObjRef actor, std::int32_t flags);
void fn_Setup_Actor_AlliedType(ObjRef actor, std::int32_t type);
void fn_Setup_Actor_Location(ObjRef actor, ObjRef location);
void fnb_Location_IsLeapNetwork(ObjRef actor, std::int32_t* out);
void fn_Location_StartNetwork(ObjRef actor, ObjRef location);
void fn_ActorInfo_ToggleAttack(ObjRef actor, std::int32_t value);
void fnb_IsTargetInRange(ObjRef actor, std::int32_t* out, ObjRef target, std::int32_t full, std::int32_t margin);
void fni_ActorInfo_CanAttack(ObjRef actor, std::int32_t* out);
void fni_ActorInfo_CanPerformAttack(ObjRef actor, std::int32_t* out);
void fnv_GetTargetSmoothedSpeed(ObjRef actor, MATH_Vector* out);
void fnv_GetNavSmoothedSpeed(ObjRef actor, MATH_Vector* out);
void fn_AlertA_Clear(ObjRef actor);
void fn_LookAt_ClearWeight(ObjRef actor);
// The interactions other actors ask of it through the actor communication.
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* reply, AI_Message* request);
void fni_Interact_ThrowDown(ObjRef actor, std::int32_t* out);
void fni_Interact_SideAction(ObjRef actor, std::int32_t* out);
void fn_Interact_Leap(ObjRef actor, AI_Message* reply, const AI_Message* request);
void fni_Interact_ActionFor(ObjRef actor, std::int32_t* out, std::int32_t number, std::int32_t extra);
// Every object variable and object-array entry of the block that holds the object is cleared (the target
// through the target procedure, a weapon slot through the slot procedure without notice).
void fn_Reference_RemoveFromActor(ObjRef actor, ObjRef object);

// The weapons: the slot takes the weapon attached to the father (none: the slot is released, with notice
// to the weapon when asked); a slot in the hand channel n + 10; all released; one dropped on the ground;
// the held weapon released or taken in hand.
void fn_Weapon_Set(ObjRef actor, std::int32_t slot, ObjRef father, ObjRef weapon, std::int32_t notify);
void fn_Weapon_SetInChannel(ObjRef actor, ObjRef weapon, std::int32_t slot);
void fn_Weapon_ReleaseAll(ObjRef actor, std::int32_t activate);
void fn_Weapon_DropOnGround(ObjRef actor, std::int32_t slot);
void fn_HeldWeapon_Release(ObjRef actor);
void fn_Weapon_TakeInHand(ObjRef actor, ObjRef weapon);
void fn_Weapon_Notify(ObjRef actor, ObjRef weapon, std::int32_t flag);
void fn_Zone2_SetBig(ObjRef actor, std::int32_t big);
void fn_Kill_ByObject(ObjRef actor, ObjRef object, std::int32_t apply);
void fn_Body_SetType28Option(ObjRef actor, std::int32_t flag);

} // namespace scripts::Silhouette
