// The Brute family's procedures that other models call, and the Brute's own procedures.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;

namespace scripts::brute
{

// The float at byte 380 of the block of the object it runs for, whatever its model (a Horde's turn
// timer), becomes the value.
void fn_TurnTimer_Set(ObjRef object, float value);
// The int at byte 96 of the object's block, whatever its model (an impact object's flag), becomes the value.
void fn_SetImpactFlag(ObjRef object, std::int32_t value);

} // namespace scripts::brute

namespace scripts::Brute
{

// Registered functions.
int bhv_Messages();
int bhv_Report();
int bhv_Setup();
int bhv_Start();
int bhv_Remove();
int bhv_Melee();
int bhv_Approach();
int bhv_Navigation();
int bhv_FrameUpdate();
int bhv_BodyFollow();
int bhv_Wait();
int bhv_HeadTrack();
int bhv_Death();
int bhv_CinematicLink();
int bhv_ModeWatch();

// Modes: 1 online, 2 offline, 4 fighting, 5 removed.
void fn_Mode_Set(ObjRef brute, std::int32_t mode);

// Set-up.
void fn_Setup_Online(ObjRef brute);
void fn_Setup_Offline(ObjRef brute);
void fn_History_Init(ObjRef brute);
void fn_SpeedHistory_Add(ObjRef brute, const MATH_Vector& sample);
void fn_EnemySpeedHistory_Fill(ObjRef brute, const MATH_Vector& sample);
void fn_Grid_MarkCell(ObjRef brute);
void fn_Grid_RestoreCell(ObjRef brute);
void fn_Spawner_RemoveReference(ObjRef brute);
void fn_Spawner_NotifyEnd(ObjRef brute);
void fn_Visual_MakeUnique(ObjRef brute);
void fn_Scars_Reset(ObjRef brute, ObjRef pelvis);
// The first count scars of the group (0 left foot, 1 right foot, 2 head) shown on the pelvis object, the
// rest of the group hidden; a count above the group's size is reported and shows one fewer than the group.
void fn_FX_Visual_Scars_ShowMeterials(ObjRef brute, ObjRef pelvis, std::int32_t group, std::int32_t count);
// With the pelvis set: the death effect counted done and, when on, the pelvis's death entry started.
void fn_FX_PelvisDeath(ObjRef brute, ObjRef pelvis, std::int32_t on);
// The body part of the index forgets its object (0, 1 feet, 2, 3 knees).
void fn_Setup_OnFootDestroy(ObjRef brute, std::int32_t part);

// Actions, behaviours, turning and sight.
void fn_Action_Set(ObjRef brute, std::int32_t action, std::int32_t transition, std::int32_t = 0, std::int32_t = 0);
void fn_Action_Transition(ObjRef brute, std::int32_t action, std::int32_t transition);
void fn_Action_Remember(ObjRef brute, std::int32_t action, std::int32_t force);
void fn_Action_OnLeave(ObjRef brute, std::int32_t action);
void fn_Action_OnAttackStart(ObjRef brute, std::int32_t action);
void fn_Behaviour_Switch(ObjRef brute, AI_Function* behaviour);
void fn_Turn_SetSpeed(ObjRef brute, float value);
void fn_Turn_SetRequest(ObjRef brute, float value);
void fn_Turn_Enable(ObjRef brute, std::int32_t on);
void fn_Sight_SetTarget(ObjRef brute, const MATH_Vector& point);
void fn_Camera_FocusOn(ObjRef brute, ObjRef object);
void fn_Camera_FocusOff(ObjRef brute, ObjRef object);

// Hurts: 0 refused, 1 applied, 5 blocked by the foot's armour.
void fni_MSG_HitActor(ObjRef brute, std::int32_t* out, const AI_Message& hit);
void fn_Hurt_GetInfoFromMsg(ObjRef brute, const AI_Message& hit);
void fn_Hurt_ApplyDamage(ObjRef brute, float damage);
void fn_Hurt_Execute(ObjRef brute);
void fn_Hurt_Reset(ObjRef brute);
void fn_Hurt_PelvisReaction(ObjRef brute, std::int32_t foot);
void fn_FX_HurtPoint(ObjRef brute, const MATH_Vector& point);
void fn_FX_HeadHit(ObjRef brute);
void fn_FX_HelmetPlateBreak(ObjRef brute, ObjRef plate);

// Attack zones (-1: all) and hand effects (-1: both).
void fn_AttackZone_Arm(ObjRef brute, std::int32_t zone);
void fn_AttackZone_Disarm(ObjRef brute, std::int32_t zone);
void fn_AttackZone_ResetGeometry(ObjRef brute, std::int32_t zone);
void fn_AttackZone_RestoreGeometry(ObjRef brute, std::int32_t zone);
void fn_AttackZone_ClearTouched(ObjRef brute);
void fn_Hand_SetState(ObjRef brute, std::int32_t hand, std::int32_t state);
void fn_Hand_SwitchAll(ObjRef brute, std::int32_t hand, std::int32_t on);
void fn_Hand_InitOff(ObjRef brute);
void fn_Hand_UpdateFade(ObjRef brute);

// Body parts.
void fn_BodyParts_Create(ObjRef brute);

// The melee.
void fni_Direction_GetSector(ObjRef brute, std::int32_t* out, const MATH_Vector& point);
void fni_Attack_Choose(ObjRef brute, std::int32_t* out, std::int32_t sector, float distanceSq);
void fni_Victim_IsValid(ObjRef brute, std::int32_t* out);
void fni_Step_Choose(ObjRef brute, std::int32_t* out, std::int32_t sector, float distanceSq);
void fni_Grid_IsFree(ObjRef brute, std::int32_t* out, const MATH_Vector& along);
void fn_Attack_SendHit(ObjRef brute, ObjRef target, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                       std::int32_t e, std::int32_t f, float value, const MATH_Vector& vector, float delay);

// Attack hits.
void fn_AttackZones_Update(ObjRef brute);
void fn_AttackZone_CollectHits(ObjRef brute, std::int32_t* touched, ObjRef zone, const MATH_Vector& vector);
void fn_Attack_HitObject(ObjRef brute, ObjRef object);
void fn_Attack_HitWithDirection(ObjRef brute, ObjRef object);
void fni_GetAttackTypeByAction(ObjRef brute, std::int32_t* out, std::int32_t action);
void fni_GetDammageByAttackType(ObjRef brute, std::int32_t* out, std::int32_t type);

// Path and navigation.
void fn_Path_Find(ObjRef brute, const MATH_Vector& destination);
void fn_Path_Reset(ObjRef brute);
void fn_Path_Clear(ObjRef brute);
void fni_FightManager_IsIdle(ObjRef brute, std::int32_t* out);
void fni_Path_IsValid(ObjRef brute, std::int32_t* out);
void fn_Path_Advance(ObjRef brute);
void fn_Path_DebugDraw(ObjRef brute);
void fn_Path_CheckGoalMoved(ObjRef brute);
void fni_Charge_CanStart(ObjRef brute, std::int32_t* out);
void fn_Navigation_SightAtPathPoint(ObjRef brute);
void fn_Navigation_SetModeBlocked(ObjRef brute);
void fn_Camera_SendMessage202(ObjRef brute, ObjRef object);
// 1 when the way along the direction is free (the direction bent round walls); 0 when it points back.
void fni_Navigation_FindFreeDirection(ObjRef brute, std::int32_t* out, const MATH_Vector& direction);
void fn_Navigation_ResumeTarget(ObjRef brute);
// The push away from a blocked cell at the place, scaled by the length.
void fnv_Navigation_WallPush(ObjRef brute, MATH_Vector* out, const MATH_Vector& cell, float length);

// The frame update's own steps.
void fn_Enemy_SpeedHistoryAdd(ObjRef brute, const MATH_Vector& speed);
void fn_Grid_KeepOnFreeCell(ObjRef brute);
void fn_Grid_UpdateOwnCell(ObjRef brute);

// The enemy and the attached objects.
void fn_Target_Set(ObjRef brute, ObjRef enemy);
// The enemy given up, the spawner told, the seven body parts and the effect carrier destroyed.
void fn_HeldObjects_Destroy(ObjRef brute);
// Joins the fight manager and the actor manager's foot list (1), or leaves the three managers (0).
void fn_Managers_Register(ObjRef brute, std::int32_t join);
// Forgets the object (spawner, carrier, target, enemy, opponent, look-at or interaction sender).
void fn_Reference_Remove(ObjRef brute, ObjRef object);
void fnv_LeftFoot_GetPosition(ObjRef brute, MATH_Vector* out);
void fnv_RightFoot_GetPosition(ObjRef brute, MATH_Vector* out);
void fn_Sight_Update(ObjRef brute);
void fnv_Speed_GetAverage(ObjRef brute, MATH_Vector* out);
void fni_Turn_IsAttackAction(ObjRef brute, std::int32_t* out, std::int32_t action);
void fni_Turn_IsTurnAction(ObjRef brute, std::int32_t* out, std::int32_t action);
void fni_Turn_IsIdleAction(ObjRef brute, std::int32_t* out, std::int32_t action);
void fni_Turn_IsChargeAction(ObjRef brute, std::int32_t* out, std::int32_t action);

// The head.
void fn_Head_Track(ObjRef brute);

// The hold of a cinematic or a cinematic link (the start message of type 7, sub-id 9), its waiting and link
// actions, the link's end and the Brute given back.
void fn_Cinematic_Start(ObjRef brute, const AI_Message& message);
void fni_Cinematic_IsHeld(ObjRef brute, std::int32_t* out);
void fn_Cinematic_Play(ObjRef brute);
void fnb_CinematicLink_Release(ObjRef brute, std::int32_t* out);
void fn_Cinematic_MergeActions(ObjRef brute);
void fn_Cinematic_Release(ObjRef brute, std::int32_t release);
void fn_Cinematic_RestoreAction(ObjRef brute);

// The fight manager's questions: the actor in front and the special move (with testOnly, 1 when one is
// available and nothing changes; otherwise 0 when one started, 1 when the Brute stays free).
void fno_Attack_FindActorInFront(ObjRef brute, ObjRef* out);
void fnb_Attack_ChooseSpecial(ObjRef brute, std::int32_t* out, std::int32_t testOnly);
void fnv_Sight_Scaled(ObjRef brute, MATH_Vector* out);
void fnv_CryForHelp_GetPoint(ObjRef brute, MATH_Vector* out);
void fnb_CryForHelp_Answer(ObjRef brute, std::int32_t* out, const MATH_Vector& point);
void fnb_Attack_TargetInReach(ObjRef brute, std::int32_t* out);
void fn_Attack_StartFall(ObjRef brute, std::int32_t* out);
void fno_Attack_FindBestTarget(ObjRef brute, ObjRef* out);
void fn_Attack_StartOnActor(ObjRef brute, std::int32_t* out, ObjRef actor);
void fnb_Attack_CanJoin(ObjRef brute, std::int32_t* out, ObjRef actor, std::int32_t flag);
// 1 when the squared horizontal distance to the object lies from the first code's lower bound to the
// second code's upper bound.
void fni_IsInRange(ObjRef brute, std::int32_t* out, ObjRef object, std::int32_t first, std::int32_t second);

// Option 3 of the pelvis's type-28 modifiers (keys 1 and 11), remembered.
void fn_Pelvis_SetType28(ObjRef brute, std::int32_t on);
// After a rewind: an idle stack and no global slow motion or hold bring the time factor back to 1.0.
void fn_SlowMotion_ResetOnRewind(ObjRef brute);
// The Brute's own time in stages (up to six); the global slow motion's alternative speed holds while it
// is down or dying (states 131, 172 and 173).
void fn_SlowMotion_Update(ObjRef brute);
void fn_SlowMotion_Push(ObjRef brute, float duration, float speed);
void fn_SlowMotion_SetStage(ObjRef brute, std::int32_t index, float duration, float speed);
void fn_SlowMotion_Clear(ObjRef brute);
void fn_SlowMotion_Suspend(ObjRef brute);
void fn_SlowMotion_Release(ObjRef brute);
void fn_SlowMotion_Rescale(ObjRef brute, std::int32_t first, float speed);
void fn_Hurt_SlowMotionDefault(ObjRef brute);

// Where the rider is thrown (0 front, 1 left, 2 right; hand 1 the left hand): a throw target on the throw's
// curve, else the freest direction on the grid.
void fni_Action_GetBest_ThrowDirection(ObjRef brute, std::int32_t* out, std::int32_t hand);
// The direction the rider is thrown along; zero for an object that is no Brute.
void fnv_Throw_GetDirection(ObjRef brute, MATH_Vector* out);

// The rodeo (track 2 while the foot is broken): lying down, getting up, the rider shaken and thrown.
int bhv_Rodeo();
// The next shaking move (mode 0 the first, 1 the next ones).
void fni_Action_GetBest_RodeoMove(ObjRef brute, std::int32_t* out, std::int32_t mode);
// The camera frames the object seen along the direction from the position (value 1: the left hand throws).
void fn_Camera_SendMessage207(ObjRef brute, ObjRef object, const MATH_Vector& position, const MATH_Vector& direction,
                              std::int32_t value);

// What a dead Brute leaves behind, in its location's world.
void fn_Death_DropObject(ObjRef brute);

// The finishing moves: the interaction requests, their acceptance, the final blow's window (state 130, or
// the throw actions 156 and 157 past 0.7 of them) and the direction to fall dead in (0 the sight, 1 and 2
// the world's x axis and its opposite, 3 behind).
void fnm_ActorComm_Interact(ObjRef brute, AI_Message* answer, AI_Message* request);
void fnb_Interact_IsAccepted(ObjRef brute, std::int32_t* out, const AI_Message& request);
void fnb_FinalBlow_InWindow(ObjRef brute, std::int32_t* out);
void fni_Action_GetBest_DieDirection(ObjRef brute, std::int32_t* out);
void fn_Camera_SendMessage204(ObjRef brute, ObjRef object);
void fn_Camera_SendMessage205(ObjRef brute, ObjRef object);
void fn_Camera_SendMessage206(ObjRef brute, ObjRef object);

// The actor-communication answers and the combat manager's information questions.
void fnm_ActorComm(ObjRef brute, AI_Message* out, AI_Message* request);
void fnm_ActorComm_State(ObjRef brute, AI_Message* out, const AI_Message& request);
void fnm_ActorComm_Queries(ObjRef brute, AI_Message* out, const AI_Message& request);
void fni_GetFootSide(ObjRef brute, std::int32_t* out);
void fni_GetActorInfo(ObjRef brute, std::int32_t* out, std::int32_t code);

// The combat manager's set-ups (an empty location or spawner is ignored; a weapon takes the first free of
// five entries, none when all are taken), the main target an object script gives, the head's position for
// the combat manager (zero without a head) and the way the head looks for the camera (the Brute's sight
// without a head).
void fn_Setup_MainTarget(ObjRef brute, ObjRef object);
void fn_Setup_AlliedType(ObjRef brute, std::int32_t value);
void fn_Setup_Location(ObjRef brute, ObjRef object);
void fn_Setup_Spawner(ObjRef brute, ObjRef object);
void fn_Setup_Weapon(ObjRef brute, ObjRef weapon);
void fnv_GetActorInfoVector(ObjRef brute, MATH_Vector* out);
void fnv_Head_GetDirection(ObjRef brute, MATH_Vector* out);
// The Brute's channel object of the id (the places a rider takes); none, reported, when it has none.
void fno_HotSpot_Get(ObjRef brute, ObjRef* out, std::int32_t channel);

} // namespace scripts::Brute

namespace scripts::Brute_Foot
{

int bhv_Setup();
int bhv_Start();
int bhv_Destroyed();
int bhv_Follow();

void fn_Setup(ObjRef part, ObjRef owner, ObjRef father, std::int32_t index, const MATH_Vector& offset);
void fn_ActorManager_Add(ObjRef part);
void fn_ActorManager_Remove(ObjRef part);
// Which part it is (0, 1 feet, 2, 3 knees) and the Brute it belongs to.
void fni_GetFoot(ObjRef part, std::int32_t* out);
void fno_GetOwner(ObjRef part, ObjRef* out);
// A hit on the part, relayed to its Brute.
void fni_MSG_HitActor(ObjRef part, std::int32_t* out, const AI_Message& hit);
// The owner's answers, but for the foot-side question in the final blow's window.
void fnm_ActorComm(ObjRef part, AI_Message* out, AI_Message* request);
void fni_ActorContext_Validate(ObjRef part, std::int32_t* out, std::int32_t code);

} // namespace scripts::Brute_Foot

namespace scripts::Brute_FX
{

// A step of the part (0 left foot, 1 right foot, 10 left knee, 11 right knee, 12 pelvis): the impact
// messages, then the particles of the kind at the part.
void fn_FootStep(ObjRef brute, std::int32_t part, std::int32_t kind);
// A hand (0, 1), forearm (2, 3, channels 6 and 7) or the head (4) hitting the ground.
void fn_FX_HandHitGround(ObjRef brute, std::int32_t part);
void fn_FX_LeftHand(ObjRef brute);

} // namespace scripts::Brute_FX
