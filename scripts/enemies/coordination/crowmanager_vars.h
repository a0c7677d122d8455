// The handles of the flock manager's variables.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/crowmanager_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowManager
{

inline constexpr auto mo_PathListener = VarOf<ObjRef>(kVars, "mo_PathListener");
inline constexpr auto mi_PathRunning = VarOf<std::int32_t>(kVars, "mi_PathRunning");
inline constexpr auto mi_PathStartSent = VarOf<std::int32_t>(kVars, "mi_PathStartSent");
inline constexpr auto mai_SlotReleased = RunOf<std::int32_t>(kVars, "mai_SlotReleased");
inline constexpr auto mi_SpawnedTotal = VarOf<std::int32_t>(kVars, "mi_SpawnedTotal");
inline constexpr auto mi_EscapeCameraState = VarOf<std::int32_t>(kVars, "mi_EscapeCameraState");
inline constexpr auto mv_EscapeTarget = VarOf<MATH_Vector>(kVars, "mv_EscapeTarget");
inline constexpr auto mo_PathNode = VarOf<ObjRef>(kVars, "mo_PathNode");
inline constexpr auto mo_PathFirstNode = VarOf<ObjRef>(kVars, "mo_PathFirstNode");
inline constexpr auto mo_PathPreviousNode = VarOf<ObjRef>(kVars, "mo_PathPreviousNode");
inline constexpr auto mi_ReleaseMark = VarOf<std::int32_t>(kVars, "mi_ReleaseMark");
inline constexpr auto mf_PathPointReachedDist = VarOf<float>(kVars, "mf_PathPointReachedDist");
inline constexpr auto mf_EndTimer = VarOf<float>(kVars, "mf_EndTimer");
inline constexpr auto mi_KilledCount = VarOf<std::int32_t>(kVars, "mi_KilledCount");
inline constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags");
inline constexpr auto mi_FirstSlot = VarOf<std::int32_t>(kVars, "mi_FirstSlot");
inline constexpr auto mi_AttackActive = VarOf<std::int32_t>(kVars, "mi_AttackActive");
inline constexpr auto mi_PathPointIndex = VarOf<std::int32_t>(kVars, "mi_PathPointIndex");
inline constexpr auto mo_PathGoal = VarOf<ObjRef>(kVars, "mo_PathGoal");
inline constexpr auto mi_LaunchCommand = VarOf<std::int32_t>(kVars, "mi_LaunchCommand");
inline constexpr auto mav_SlotPositions = ArrayOf<MATH_Vector>(kVars, "mav_SlotPositions");
inline constexpr auto mao_FreeCrows = RunOf<ObjRef>(kVars, "mao_FreeCrows");
inline constexpr auto mo_CrowMaster = VarOf<ObjRef>(kVars, "mo_CrowMaster");
inline constexpr auto mi_UpdateIndex = VarOf<std::int32_t>(kVars, "mi_UpdateIndex");
inline constexpr auto mao_Children = RunOf<ObjRef>(kVars, "mao_Children");
inline constexpr auto maf_SlotAnimFrequency = ArrayOf<float>(kVars, "maf_SlotAnimFrequency");
inline constexpr auto mf_PathRecalcTimer = VarOf<float>(kVars, "mf_PathRecalcTimer");
inline constexpr auto mao_SlotActionSource = RunOf<ObjRef>(kVars, "mao_SlotActionSource");
inline constexpr auto mav_SlotTargets = ArrayOf<MATH_Vector>(kVars, "mav_SlotTargets");
inline constexpr auto mao_SlotLocation = RunOf<ObjRef>(kVars, "mao_SlotLocation");
inline constexpr auto mo_FightActor = VarOf<ObjRef>(kVars, "mo_FightActor");
inline constexpr auto mo_CinematicActor = VarOf<ObjRef>(kVars, "mo_CinematicActor");
inline constexpr auto mi_CinematicUseSelf = VarOf<std::int32_t>(kVars, "mi_CinematicUseSelf");
inline constexpr auto mao_RewindBuffer = RunOf<ObjRef>(kVars, "mao_RewindBuffer");
inline constexpr auto mo_UpdateChild = VarOf<ObjRef>(kVars, "mo_UpdateChild");
inline constexpr auto mi_FreeCrowsArrived = VarOf<std::int32_t>(kVars, "mi_FreeCrowsArrived");
inline constexpr auto mav_PathPoints = ArrayOf<MATH_Vector>(kVars, "mav_PathPoints");
inline constexpr auto mi_LastSpawnSlot = VarOf<std::int32_t>(kVars, "mi_LastSpawnSlot");
inline constexpr auto mi_FreeCrowCount = VarOf<std::int32_t>(kVars, "mi_FreeCrowCount");
inline constexpr auto mi_PathFailed = VarOf<std::int32_t>(kVars, "mi_PathFailed");
inline constexpr auto mai_SlotCinematicParam = RunOf<std::int32_t>(kVars, "mai_SlotCinematicParam");
inline constexpr auto mo_CrowTemplate = VarOf<ObjRef>(kVars, "mo_CrowTemplate");
inline constexpr auto mi_ChildCount = VarOf<std::int32_t>(kVars, "mi_ChildCount");
inline constexpr auto mi_MasterLaunchDone = VarOf<std::int32_t>(kVars, "mi_MasterLaunchDone");
inline constexpr auto mi_SaveKey = VarOf<std::int32_t>(kVars, "mi_SaveKey");
inline constexpr auto mi_SpawnMode = VarOf<std::int32_t>(kVars, "mi_SpawnMode");
inline constexpr auto mi_ChildrenLaunched = VarOf<std::int32_t>(kVars, "mi_ChildrenLaunched");
inline constexpr auto mi_LaunchPattern = VarOf<std::int32_t>(kVars, "mi_LaunchPattern");
inline constexpr auto mao_SlotCinematicLink = RunOf<ObjRef>(kVars, "mao_SlotCinematicLink");
inline constexpr auto mi_CinematicFlagB = VarOf<std::int32_t>(kVars, "mi_CinematicFlagB");
inline constexpr auto maf_SlotCinematicDelay = ArrayOf<float>(kVars, "maf_SlotCinematicDelay");
inline constexpr auto mi_ActorInfo = VarOf<std::int32_t>(kVars, "mi_ActorInfo");
inline constexpr auto mo_Leader = VarOf<ObjRef>(kVars, "mo_Leader");
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target");
inline constexpr auto mi_CinematicFlagA = VarOf<std::int32_t>(kVars, "mi_CinematicFlagA");
inline constexpr auto mai_SlotCinematicAction = RunOf<std::int32_t>(kVars, "mai_SlotCinematicAction");
inline constexpr auto mi_SpawnCount = VarOf<std::int32_t>(kVars, "mi_SpawnCount");
inline constexpr auto mi_RewindCount = VarOf<std::int32_t>(kVars, "mi_RewindCount");
inline constexpr auto mai_SlotCinematicIndex = RunOf<std::int32_t>(kVars, "mai_SlotCinematicIndex");

} // namespace scripts::CrowManager
