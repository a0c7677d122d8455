// The Horde boss: dormant until 7/3, it walks to one of two posts, closes in and attacks with five weapon
// sweeps, and at 400 and 150 hit points changes phase into six charge runs along the arena's axis. Hits
// knock it back; at 0 it tells its listener, sinks and removes itself. The managers know it through its
// body object, whose one word is the boss.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/enemies/horde/horde_boss_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde_Boss
{

// Actions.
inline constexpr std::int32_t kActionFight = 2;
inline constexpr std::int32_t kActionTurnLeft = 3;
inline constexpr std::int32_t kActionTurnRight = 4;
inline constexpr std::int32_t kActionKnockBack = 16;
inline constexpr std::int32_t kActionWalk = 18;
inline constexpr std::int32_t kActionCharge = 20;
inline constexpr std::int32_t kActionArrive = 23;
inline constexpr std::int32_t kActionThrow = 14;
// Camera events.
inline constexpr std::int32_t kCameraActivation = 211;
inline constexpr std::int32_t kCameraDeath = 212;
inline constexpr std::int32_t kCameraPhase = 213;
inline constexpr std::int32_t kCameraChargesEnd = 214;
inline constexpr float kHitPointsRegrowth = 4.0f;

int bhv_Setup();
int bhv_KnockBack();
int bhv_OutOfReach();
int bhv_Sink();
int bhv_Start();
int bhv_Charges();
int bhv_GoToPost();
int bhv_Sensing();
int bhv_Fight();
int bhv_Release();
int bhv_DormantWait();
int bhv_DormantMessages();

// Sensing and movement.
void fn_Target_Sense(ObjRef boss);
void fn_TurnToward(ObjRef boss, const MATH_Vector& direction);
void fn_DriveToward(ObjRef boss, const MATH_Vector& point);
void fnf_StepToward(ObjRef boss, float* out, float current, float target);
void fn_Steer(ObjRef boss, MATH_Vector* point, std::int32_t fast);
void fnv_BeyondPost(ObjRef boss, MATH_Vector* out);
void fn_KeepOnGrid(ObjRef boss, std::int32_t mask);
void fn_Body_Place(ObjRef boss);
void fn_KnockBack(ObjRef boss, const MATH_Vector& from, float distance);
void fnf_Delay(ObjRef boss, float* out, float base);
void fn_Attack_Start(ObjRef boss, std::int32_t action);

// Attacks and hits.
void fn_Attack_Choose(ObjRef boss, std::int32_t kinds);
void fn_Sweep_SetWeapon(ObjRef boss, std::int32_t weapon);
void fn_Sweep_Test(ObjRef boss);
void fni_NearestPart(ObjRef boss, std::int32_t* out, const MATH_Vector& point);
void fni_Hurt(ObjRef boss, std::int32_t* out, const AI_Message& hurt);

// Switches and events.
void fn_Trail_SetChannel(ObjRef boss, std::int32_t channel, std::int32_t on);
void fn_Trail_Set(ObjRef boss, std::int32_t weapon, std::int32_t on);
void fn_Trail_StopAll(ObjRef boss);
void fn_HeadModifiers(ObjRef boss, std::int32_t on);
void fn_Effect(ObjRef boss, std::int32_t code);
void fn_Camera_Event(ObjRef boss, std::int32_t code);
void fn_Body_SetGlobal(ObjRef body, std::int32_t on);

// Messages and the managers' questions.
void fn_Msg_Loop(ObjRef boss);
void fn_Msg_Handle(ObjRef boss, const AI_Message& message);
void fni_ActorComm_Ask(ObjRef boss, std::int32_t* out, ObjRef receiver, std::int32_t code, std::int32_t kind,
                       std::int32_t value);
void fnm_ActorComm(ObjRef boss, AI_Message* reply, const AI_Message& message);
void fni_GetInfo(ObjRef boss, std::int32_t* out, std::int32_t flags);
void fnv_GetHeadPosition(ObjRef boss, MATH_Vector* out);

// The phase change, the walk to a post and the death (the behaviours' shared steps).
void fn_PhaseChange(ObjRef boss);
void fn_GoToPost(ObjRef boss);
void fn_Die(ObjRef boss);

// The boss a body object stands for (its first word), for the managers' rows.
ObjRef BossOfBody(ObjRef body);

} // namespace scripts::Horde_Boss
