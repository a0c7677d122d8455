// The handles of the crow's variables.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/crow_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Crow
{

// Binds a typed handle to each crow variable, through which Get and Set reach the crow's instance,
// also from other models such as the flock's manager. Each handle joins a type, a name and an
// index into kVars, and the indexes run from 0 to 68 without gaps or repeats. The prefixes follow
// the types: mi_ for integers, mf_ for floats, mv_ for vectors and mo_ for object references. A
// change to an entry has to keep all three in step with the table.
inline constexpr auto mi_WasHit = VarOf<std::int32_t>(kVars, "mi_WasHit", 0);
// Is -1 when the search found no slot; mv_SlotCentre is then zero.
inline constexpr auto mi_LayoutSlot = VarOf<std::int32_t>(kVars, "mi_LayoutSlot", 1);
inline constexpr auto mv_SteerTarget = VarOf<MATH_Vector>(kVars, "mv_SteerTarget", 2);
inline constexpr auto mi_HitLevel = VarOf<std::int32_t>(kVars, "mi_HitLevel", 3);
inline constexpr auto mi_StrikeLanded = VarOf<std::int32_t>(kVars, "mi_StrikeLanded", 4);
// Still 0 counts as not yet told and may take off like a perched crow (1). Flying is 2 and
// attacking 3; the flock may not attack while its leader's mode lies between kFalling and 7.
inline constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode", 5);
inline constexpr auto mf_BobTime = VarOf<float>(kVars, "mf_BobTime", 6);
// Set to 1.5 when an attack starts and again after recovery from a hit.
inline constexpr auto mf_StrikeCooldown = VarOf<float>(kVars, "mf_StrikeCooldown", 7);
inline constexpr auto mi_Life = VarOf<std::int32_t>(kVars, "mi_Life", 8);
inline constexpr auto mi_HitKind = VarOf<std::int32_t>(kVars, "mi_HitKind", 9);
inline constexpr auto mf_ArrivalValue = VarOf<float>(kVars, "mf_ArrivalValue", 10);
inline constexpr auto mi_GridMarkEnabled = VarOf<std::int32_t>(kVars, "mi_GridMarkEnabled", 11);
// Refines mi_Mode and is written with it: 101 on the perch, 203, 205 or 305 for a take-off, 204 in
// flock flight, 301 in attack and 600 when dead.
inline constexpr auto mi_SubState = VarOf<std::int32_t>(kVars, "mi_SubState", 12);
inline constexpr auto mi_AttackEngaged = VarOf<std::int32_t>(kVars, "mi_AttackEngaged", 13);
inline constexpr auto mf_RandomRadius = VarOf<float>(kVars, "mf_RandomRadius", 14);
// Holds the eased value between frames; each update moves it part of the way to a new random
// target.
inline constexpr auto mf_FlapFrequency = VarOf<float>(kVars, "mf_FlapFrequency", 15);
inline constexpr auto mi_LifeStateRequest = VarOf<std::int32_t>(kVars, "mi_LifeStateRequest", 16);
inline constexpr auto mf_DeathTime = VarOf<float>(kVars, "mf_DeathTime", 17);
inline constexpr auto mv_TargetPosition = VarOf<MATH_Vector>(kVars, "mv_TargetPosition", 18);
inline constexpr auto mi_CinematicAction = VarOf<std::int32_t>(kVars, "mi_CinematicAction", 19);
inline constexpr auto mo_Master = VarOf<ObjRef>(kVars, "mo_Master", 20);
inline constexpr auto mv_SpawnPosition = VarOf<MATH_Vector>(kVars, "mv_SpawnPosition", 21);
// Kept apart from mi_Mode: it tells inactive, active and dead, and changes through
// fn_SetLifeState.
inline constexpr auto mi_LifeState = VarOf<std::int32_t>(kVars, "mi_LifeState", 22);
// The object on animation channel 3, looked up once in bhv_Init, which tests that it exists before
// using it.
inline constexpr auto mo_Body = VarOf<ObjRef>(kVars, "mo_Body", 23);
inline constexpr auto mv_PreviousVelocity = VarOf<MATH_Vector>(kVars, "mv_PreviousVelocity", 24);
inline constexpr auto mf_CinematicAnimFrequency = VarOf<float>(kVars, "mf_CinematicAnimFrequency", 25);
inline constexpr auto mo_Manager = VarOf<ObjRef>(kVars, "mo_Manager", 26);
inline constexpr auto mv_TargetSight = VarOf<MATH_Vector>(kVars, "mv_TargetSight", 27);
// The number of idle loops to exceed before a peck, drawn anew after each peck.
inline constexpr auto mi_PerchLoops = VarOf<std::int32_t>(kVars, "mi_PerchLoops", 28);
inline constexpr auto mo_CinematicLink = VarOf<ObjRef>(kVars, "mo_CinematicLink", 29);
inline constexpr auto mi_InfoC = VarOf<std::int32_t>(kVars, "mi_InfoC", 30);
// Any value but 0 makes fn_UpdateSlotCentre report the slot and its centre.
inline constexpr auto mi_LayoutCheck = VarOf<std::int32_t>(kVars, "mi_LayoutCheck", 31);
// fnv_Steer measures from this stored position, so it must be current before steering.
inline constexpr auto mv_Position = VarOf<MATH_Vector>(kVars, "mv_Position", 32);
inline constexpr auto mi_GridMarkActive = VarOf<std::int32_t>(kVars, "mi_GridMarkActive", 33);
inline constexpr auto mi_StrikeAllowed = VarOf<std::int32_t>(kVars, "mi_StrikeAllowed", 34);
inline constexpr auto mo_Self = VarOf<ObjRef>(kVars, "mo_Self", 35);
// Is 1 while the peck plays, which keeps a second peck from following directly.
inline constexpr auto mi_PeckMark = VarOf<std::int32_t>(kVars, "mi_PeckMark", 36);
inline constexpr auto mi_CinematicKind = VarOf<std::int32_t>(kVars, "mi_CinematicKind", 37);
inline constexpr auto mi_CinematicParam = VarOf<std::int32_t>(kVars, "mi_CinematicParam", 38);
inline constexpr auto mf_CinematicDelay = VarOf<float>(kVars, "mf_CinematicDelay", 39);
inline constexpr auto mi_ZoneUserMode = VarOf<std::int32_t>(kVars, "mi_ZoneUserMode", 40);
// Comes from a message's float and loses its fraction, so 2.9 is stored as 2.
inline constexpr auto mi_LaunchPattern = VarOf<std::int32_t>(kVars, "mi_LaunchPattern", 41);
inline constexpr auto mv_Velocity = VarOf<MATH_Vector>(kVars, "mv_Velocity", 42);
inline constexpr auto mi_Slot = VarOf<std::int32_t>(kVars, "mi_Slot", 43);
inline constexpr auto mo_SecondReference = VarOf<ObjRef>(kVars, "mo_SecondReference", 44);
inline constexpr auto mf_MaxSpeed = VarOf<float>(kVars, "mf_MaxSpeed", 45);
inline constexpr auto mo_Location = VarOf<ObjRef>(kVars, "mo_Location", 46);
// Inside this distance the allowed speed falls in proportion to the distance left; zero or less
// turns slowing off.
inline constexpr auto mf_SlowRadius = VarOf<float>(kVars, "mf_SlowRadius", 47);
inline constexpr auto mi_CinematicState = VarOf<std::int32_t>(kVars, "mi_CinematicState", 48);
// Set to 1 by command 1 and fn_Attack, and to 0 by commands 2 and 3, the fall and death.
inline constexpr auto mi_Attacker = VarOf<std::int32_t>(kVars, "mi_Attacker", 49);
inline constexpr auto mi_SpawnMode = VarOf<std::int32_t>(kVars, "mi_SpawnMode", 50);
inline constexpr auto mf_Roll = VarOf<float>(kVars, "mf_Roll", 51);
inline constexpr auto mo_ActionSource = VarOf<ObjRef>(kVars, "mo_ActionSource", 52);
inline constexpr auto mi_GridCellValue = VarOf<std::int32_t>(kVars, "mi_GridCellValue", 53);
// Decides whether the steer target is exact or shifted; cleared at death.
inline constexpr auto mi_IsLeader = VarOf<std::int32_t>(kVars, "mi_IsLeader", 54);
inline constexpr auto mv_Destination = VarOf<MATH_Vector>(kVars, "mv_Destination", 55);
inline constexpr auto mi_StrikeHurt = VarOf<std::int32_t>(kVars, "mi_StrikeHurt", 56);
inline constexpr auto mv_ToTarget = VarOf<MATH_Vector>(kVars, "mv_ToTarget", 57);
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target", 58);
// Counts ended actions on the perch, the peck's own end included.
inline constexpr auto mi_PerchLoopCount = VarOf<std::int32_t>(kVars, "mi_PerchLoopCount", 59);
inline constexpr auto mi_CinematicOffset = VarOf<std::int32_t>(kVars, "mi_CinematicOffset", 60);
inline constexpr auto mv_SlotCentre = VarOf<MATH_Vector>(kVars, "mv_SlotCentre", 61);
inline constexpr auto mi_InfoA = VarOf<std::int32_t>(kVars, "mi_InfoA", 62);
inline constexpr auto mi_CinematicHold = VarOf<std::int32_t>(kVars, "mi_CinematicHold", 63);
inline constexpr auto mv_Sight = VarOf<MATH_Vector>(kVars, "mv_Sight", 64);
// Lifts a slow crow's speed, except while it is slowing near its goal.
inline constexpr auto mf_MinSpeed = VarOf<float>(kVars, "mf_MinSpeed", 65);
inline constexpr auto mv_GridPosition = VarOf<MATH_Vector>(kVars, "mv_GridPosition", 66);
inline constexpr auto mo_Channel30 = VarOf<ObjRef>(kVars, "mo_Channel30", 67);
inline constexpr auto mv_FromTarget = VarOf<MATH_Vector>(kVars, "mv_FromTarget", 68);

} // namespace scripts::Crow
