// The handles of the crow's variables.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/crow_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Crow
{

inline constexpr auto mi_WasHit = VarOf<std::int32_t>(kVars, "mi_WasHit");
inline constexpr auto mi_LayoutSlot = VarOf<std::int32_t>(kVars, "mi_LayoutSlot");
inline constexpr auto mv_SteerTarget = VarOf<MATH_Vector>(kVars, "mv_SteerTarget");
inline constexpr auto mi_HitLevel = VarOf<std::int32_t>(kVars, "mi_HitLevel");
inline constexpr auto mi_StrikeLanded = VarOf<std::int32_t>(kVars, "mi_StrikeLanded");
inline constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode");
inline constexpr auto mf_BobTime = VarOf<float>(kVars, "mf_BobTime");
inline constexpr auto mf_StrikeCooldown = VarOf<float>(kVars, "mf_StrikeCooldown");
inline constexpr auto mi_Life = VarOf<std::int32_t>(kVars, "mi_Life");
inline constexpr auto mi_HitKind = VarOf<std::int32_t>(kVars, "mi_HitKind");
inline constexpr auto mf_ArrivalValue = VarOf<float>(kVars, "mf_ArrivalValue");
inline constexpr auto mi_GridMarkEnabled = VarOf<std::int32_t>(kVars, "mi_GridMarkEnabled");
inline constexpr auto mi_SubState = VarOf<std::int32_t>(kVars, "mi_SubState");
inline constexpr auto mi_AttackEngaged = VarOf<std::int32_t>(kVars, "mi_AttackEngaged");
inline constexpr auto mf_RandomRadius = VarOf<float>(kVars, "mf_RandomRadius");
inline constexpr auto mf_FlapFrequency = VarOf<float>(kVars, "mf_FlapFrequency");
inline constexpr auto mi_LifeStateRequest = VarOf<std::int32_t>(kVars, "mi_LifeStateRequest");
inline constexpr auto mf_DeathTime = VarOf<float>(kVars, "mf_DeathTime");
inline constexpr auto mv_TargetPosition = VarOf<MATH_Vector>(kVars, "mv_TargetPosition");
inline constexpr auto mi_CinematicAction = VarOf<std::int32_t>(kVars, "mi_CinematicAction");
inline constexpr auto mo_Master = VarOf<ObjRef>(kVars, "mo_Master");
inline constexpr auto mv_SpawnPosition = VarOf<MATH_Vector>(kVars, "mv_SpawnPosition");
inline constexpr auto mi_LifeState = VarOf<std::int32_t>(kVars, "mi_LifeState");
inline constexpr auto mo_Body = VarOf<ObjRef>(kVars, "mo_Body");
inline constexpr auto mv_PreviousVelocity = VarOf<MATH_Vector>(kVars, "mv_PreviousVelocity");
inline constexpr auto mf_CinematicAnimFrequency = VarOf<float>(kVars, "mf_CinematicAnimFrequency");
inline constexpr auto mo_Manager = VarOf<ObjRef>(kVars, "mo_Manager");
inline constexpr auto mv_TargetSight = VarOf<MATH_Vector>(kVars, "mv_TargetSight");
inline constexpr auto mi_PerchLoops = VarOf<std::int32_t>(kVars, "mi_PerchLoops");
inline constexpr auto mo_CinematicLink = VarOf<ObjRef>(kVars, "mo_CinematicLink");
inline constexpr auto mi_InfoC = VarOf<std::int32_t>(kVars, "mi_InfoC");
inline constexpr auto mi_LayoutCheck = VarOf<std::int32_t>(kVars, "mi_LayoutCheck");
inline constexpr auto mv_Position = VarOf<MATH_Vector>(kVars, "mv_Position");
inline constexpr auto mi_GridMarkActive = VarOf<std::int32_t>(kVars, "mi_GridMarkActive");
inline constexpr auto mi_StrikeAllowed = VarOf<std::int32_t>(kVars, "mi_StrikeAllowed");
inline constexpr auto mo_Self = VarOf<ObjRef>(kVars, "mo_Self");
inline constexpr auto mi_PeckMark = VarOf<std::int32_t>(kVars, "mi_PeckMark");
inline constexpr auto mi_CinematicKind = VarOf<std::int32_t>(kVars, "mi_CinematicKind");
inline constexpr auto mi_CinematicParam = VarOf<std::int32_t>(kVars, "mi_CinematicParam");
inline constexpr auto mf_CinematicDelay = VarOf<float>(kVars, "mf_CinematicDelay");
inline constexpr auto mi_ZoneUserMode = VarOf<std::int32_t>(kVars, "mi_ZoneUserMode");
inline constexpr auto mi_LaunchPattern = VarOf<std::int32_t>(kVars, "mi_LaunchPattern");
inline constexpr auto mv_Velocity = VarOf<MATH_Vector>(kVars, "mv_Velocity");
inline constexpr auto mi_Slot = VarOf<std::int32_t>(kVars, "mi_Slot");
inline constexpr auto mo_SecondReference = VarOf<ObjRef>(kVars, "mo_SecondReference");
inline constexpr auto mf_MaxSpeed = VarOf<float>(kVars, "mf_MaxSpeed");
inline constexpr auto mo_Location = VarOf<ObjRef>(kVars, "mo_Location");
inline constexpr auto mf_SlowRadius = VarOf<float>(kVars, "mf_SlowRadius");
inline constexpr auto mi_CinematicState = VarOf<std::int32_t>(kVars, "mi_CinematicState");
inline constexpr auto mi_Attacker = VarOf<std::int32_t>(kVars, "mi_Attacker");
inline constexpr auto mi_SpawnMode = VarOf<std::int32_t>(kVars, "mi_SpawnMode");
inline constexpr auto mf_Roll = VarOf<float>(kVars, "mf_Roll");
inline constexpr auto mo_ActionSource = VarOf<ObjRef>(kVars, "mo_ActionSource");
inline constexpr auto mi_GridCellValue = VarOf<std::int32_t>(kVars, "mi_GridCellValue");
inline constexpr auto mi_IsLeader = VarOf<std::int32_t>(kVars, "mi_IsLeader");
inline constexpr auto mv_Destination = VarOf<MATH_Vector>(kVars, "mv_Destination");
inline constexpr auto mi_StrikeHurt = VarOf<std::int32_t>(kVars, "mi_StrikeHurt");
inline constexpr auto mv_ToTarget = VarOf<MATH_Vector>(kVars, "mv_ToTarget");
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target");
inline constexpr auto mi_PerchLoopCount = VarOf<std::int32_t>(kVars, "mi_PerchLoopCount");
inline constexpr auto mi_CinematicOffset = VarOf<std::int32_t>(kVars, "mi_CinematicOffset");
inline constexpr auto mv_SlotCentre = VarOf<MATH_Vector>(kVars, "mv_SlotCentre");
inline constexpr auto mi_InfoA = VarOf<std::int32_t>(kVars, "mi_InfoA");
inline constexpr auto mi_CinematicHold = VarOf<std::int32_t>(kVars, "mi_CinematicHold");
inline constexpr auto mv_Sight = VarOf<MATH_Vector>(kVars, "mv_Sight");
inline constexpr auto mf_MinSpeed = VarOf<float>(kVars, "mf_MinSpeed");
inline constexpr auto mv_GridPosition = VarOf<MATH_Vector>(kVars, "mv_GridPosition");
inline constexpr auto mo_Channel30 = VarOf<ObjRef>(kVars, "mo_Channel30");
inline constexpr auto mv_FromTarget = VarOf<MATH_Vector>(kVars, "mv_FromTarget");

} // namespace scripts::Crow
