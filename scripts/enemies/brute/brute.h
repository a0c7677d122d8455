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
// A hit on the part, relayed to its Brute.
void fni_MSG_HitActor(ObjRef part, std::int32_t* out, const AI_Message& hit);

} // namespace scripts::Brute_Foot
