// The handles of the flock manager's variables.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/crowmanager_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowManager
{

// Gives the flock manager's code typed handles to the variables described by kVars, so that Get
// and GetAt can reach them in an instance without raw offsets. Each handle joins a value type, a
// variable's name and a number. VarOf makes the handles of single values, RunOf those of the
// integer and object arrays, ArrayOf those of the float and vector arrays. The handles are
// constants and hold no state themselves: the values live in the manager's instance. Name, type
// and number have to stay in step with the kVars table when a variable is added or moved.
inline constexpr auto mo_PathListener = VarOf<ObjRef>(kVars, "mo_PathListener", 0);
inline constexpr auto mi_PathRunning = VarOf<std::int32_t>(kVars, "mi_PathRunning", 1);
inline constexpr auto mi_PathStartSent = VarOf<std::int32_t>(kVars, "mi_PathStartSent", 2);
// The numbers have gaps, here 3, so a new handle cannot take its number by counting the lines
// above; it has to come from the table.
inline constexpr auto mai_SlotReleased = RunOf<std::int32_t>(kVars, "mai_SlotReleased", 4);
inline constexpr auto mi_SpawnedTotal = VarOf<std::int32_t>(kVars, "mi_SpawnedTotal", 5);
inline constexpr auto mi_EscapeCameraState = VarOf<std::int32_t>(kVars, "mi_EscapeCameraState", 6);
// The one vector kept as a single value; the other vectors here are array elements.
inline constexpr auto mv_EscapeTarget = VarOf<MATH_Vector>(kVars, "mv_EscapeTarget", 7);
inline constexpr auto mo_PathNode = VarOf<ObjRef>(kVars, "mo_PathNode", 8);
inline constexpr auto mo_PathFirstNode = VarOf<ObjRef>(kVars, "mo_PathFirstNode", 9);
inline constexpr auto mo_PathPreviousNode = VarOf<ObjRef>(kVars, "mo_PathPreviousNode", 11);
inline constexpr auto mi_ReleaseMark = VarOf<std::int32_t>(kVars, "mi_ReleaseMark", 12);
inline constexpr auto mf_PathPointReachedDist = VarOf<float>(kVars, "mf_PathPointReachedDist", 13);
inline constexpr auto mf_EndTimer = VarOf<float>(kVars, "mf_EndTimer", 14);
inline constexpr auto mi_KilledCount = VarOf<std::int32_t>(kVars, "mi_KilledCount", 15);
inline constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags", 16);
inline constexpr auto mi_FirstSlot = VarOf<std::int32_t>(kVars, "mi_FirstSlot", 17);
inline constexpr auto mi_AttackActive = VarOf<std::int32_t>(kVars, "mi_AttackActive", 18);
inline constexpr auto mi_PathPointIndex = VarOf<std::int32_t>(kVars, "mi_PathPointIndex", 19);
inline constexpr auto mo_PathGoal = VarOf<ObjRef>(kVars, "mo_PathGoal", 20);
inline constexpr auto mi_LaunchCommand = VarOf<std::int32_t>(kVars, "mi_LaunchCommand", 22);
// Vector arrays go through ArrayOf, not RunOf, although both kinds are indexed by an integer.
inline constexpr auto mav_SlotPositions = ArrayOf<MATH_Vector>(kVars, "mav_SlotPositions", 23);
// Entries are object references that can be empty, so a reader has to test each one with ObjectOf
// before use. The steering bounds its loop by both mi_FreeCrowCount and kFreeCrows.
inline constexpr auto mao_FreeCrows = RunOf<ObjRef>(kVars, "mao_FreeCrows", 25);
inline constexpr auto mo_CrowMaster = VarOf<ObjRef>(kVars, "mo_CrowMaster", 26);
inline constexpr auto mi_UpdateIndex = VarOf<std::int32_t>(kVars, "mi_UpdateIndex", 27);
// The steering reads this array for every list value except 1, bounded by mi_ChildCount and
// kSlots. Its entry 0 gives the flock its heading in fnv_GetFlockAlignment, so the order of the
// entries matters.
inline constexpr auto mao_Children = RunOf<ObjRef>(kVars, "mao_Children", 29);
inline constexpr auto maf_SlotAnimFrequency = ArrayOf<float>(kVars, "maf_SlotAnimFrequency", 30);
inline constexpr auto mf_PathRecalcTimer = VarOf<float>(kVars, "mf_PathRecalcTimer", 31);
inline constexpr auto mao_SlotActionSource = RunOf<ObjRef>(kVars, "mao_SlotActionSource", 33);
inline constexpr auto mav_SlotTargets = ArrayOf<MATH_Vector>(kVars, "mav_SlotTargets", 34);
inline constexpr auto mao_SlotLocation = RunOf<ObjRef>(kVars, "mao_SlotLocation", 36);
inline constexpr auto mo_FightActor = VarOf<ObjRef>(kVars, "mo_FightActor", 37);
inline constexpr auto mo_CinematicActor = VarOf<ObjRef>(kVars, "mo_CinematicActor", 38);
inline constexpr auto mi_CinematicUseSelf = VarOf<std::int32_t>(kVars, "mi_CinematicUseSelf", 39);
inline constexpr auto mao_RewindBuffer = RunOf<ObjRef>(kVars, "mao_RewindBuffer", 40);
inline constexpr auto mo_UpdateChild = VarOf<ObjRef>(kVars, "mo_UpdateChild", 41);
inline constexpr auto mi_FreeCrowsArrived = VarOf<std::int32_t>(kVars, "mi_FreeCrowsArrived", 42);
inline constexpr auto mav_PathPoints = ArrayOf<MATH_Vector>(kVars, "mav_PathPoints", 43);
inline constexpr auto mi_LastSpawnSlot = VarOf<std::int32_t>(kVars, "mi_LastSpawnSlot", 44);
// Goes with mao_FreeCrows: a count of 0 or less makes fnv_GetFlockSteering return a zero vector
// for list 1 without looking at the array.
inline constexpr auto mi_FreeCrowCount = VarOf<std::int32_t>(kVars, "mi_FreeCrowCount", 45);
inline constexpr auto mi_PathFailed = VarOf<std::int32_t>(kVars, "mi_PathFailed", 46);
inline constexpr auto mai_SlotCinematicParam = RunOf<std::int32_t>(kVars, "mai_SlotCinematicParam", 48);
inline constexpr auto mo_CrowTemplate = VarOf<ObjRef>(kVars, "mo_CrowTemplate", 49);
// Goes with mao_Children in the same way as mi_FreeCrowCount does with the free crows. A count
// above kSlots does not widen the separation loop, which also stops at the array's size.
inline constexpr auto mi_ChildCount = VarOf<std::int32_t>(kVars, "mi_ChildCount", 50);
inline constexpr auto mi_MasterLaunchDone = VarOf<std::int32_t>(kVars, "mi_MasterLaunchDone", 51);
inline constexpr auto mi_SaveKey = VarOf<std::int32_t>(kVars, "mi_SaveKey", 52);
inline constexpr auto mi_SpawnMode = VarOf<std::int32_t>(kVars, "mi_SpawnMode", 53);
inline constexpr auto mi_ChildrenLaunched = VarOf<std::int32_t>(kVars, "mi_ChildrenLaunched", 55);
inline constexpr auto mi_LaunchPattern = VarOf<std::int32_t>(kVars, "mi_LaunchPattern", 56);
inline constexpr auto mao_SlotCinematicLink = RunOf<ObjRef>(kVars, "mao_SlotCinematicLink", 58);
inline constexpr auto mi_CinematicFlagB = VarOf<std::int32_t>(kVars, "mi_CinematicFlagB", 59);
inline constexpr auto maf_SlotCinematicDelay = ArrayOf<float>(kVars, "maf_SlotCinematicDelay", 60);
inline constexpr auto mi_ActorInfo = VarOf<std::int32_t>(kVars, "mi_ActorInfo", 61);
inline constexpr auto mo_Leader = VarOf<ObjRef>(kVars, "mo_Leader", 62);
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target", 63);
inline constexpr auto mi_CinematicFlagA = VarOf<std::int32_t>(kVars, "mi_CinematicFlagA", 64);
inline constexpr auto mai_SlotCinematicAction = RunOf<std::int32_t>(kVars, "mai_SlotCinematicAction", 66);
inline constexpr auto mi_SpawnCount = VarOf<std::int32_t>(kVars, "mi_SpawnCount", 67);
inline constexpr auto mi_RewindCount = VarOf<std::int32_t>(kVars, "mi_RewindCount", 69);
// The highest number in use here, 71, well above the count of handles because of the gaps.
inline constexpr auto mai_SlotCinematicIndex = RunOf<std::int32_t>(kVars, "mai_SlotCinematicIndex", 71);

} // namespace scripts::CrowManager
