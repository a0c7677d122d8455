// The plate's variable handles, its states and the poses it shares between its files.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_floorswitch_model.h"

namespace scripts::IO_FloorSwitch
{

// The plate's states.
inline constexpr std::int32_t kUp = 0;
inline constexpr std::int32_t kPressed = 1;
inline constexpr std::int32_t kSinking = 2;
inline constexpr std::int32_t kDown = 3;
inline constexpr std::int32_t kReleased = 4;
inline constexpr std::int32_t kRising = 5;
inline constexpr std::int32_t kBackUp = 6;

inline constexpr auto mi_ReleaseMask = VarOf<std::int32_t>(kVars, "mi_ReleaseMask", 0);
inline constexpr auto mi_TargetsTold = VarOf<std::int32_t>(kVars, "mi_TargetsTold", 1);
inline constexpr auto mi_Pressers = VarOf<std::int32_t>(kVars, "mi_Pressers", 2);
inline constexpr auto mi_PressMask = VarOf<std::int32_t>(kVars, "mi_PressMask", 3);
inline constexpr auto mb_Stopped = VarOf<std::int32_t>(kVars, "mb_Stopped", 4);
inline constexpr auto mb_ReturnRequested = VarOf<std::int32_t>(kVars, "mb_ReturnRequested", 5);
inline constexpr auto mb_RebaseOnPress = VarOf<std::int32_t>(kVars, "mb_RebaseOnPress", 6);
inline constexpr auto mo_Presser = VarOf<std::uint32_t>(kVars, "mo_Presser", 7);
inline constexpr auto mi_PlateState = VarOf<std::int32_t>(kVars, "mi_PlateState", 8);
inline constexpr auto mf_MoveStart = VarOf<float>(kVars, "mf_MoveStart", 9);
inline constexpr auto maf_ReleaseFirstDelay = RunOf<float>(kVars, "maf_ReleaseFirstDelay", 10);
inline constexpr auto maf_FarFirstDelay = RunOf<float>(kVars, "maf_FarFirstDelay", 11);
inline constexpr auto mb_WideQuery = VarOf<std::int32_t>(kVars, "mb_WideQuery", 12);
inline constexpr auto maf_ReleaseDelay = RunOf<float>(kVars, "maf_ReleaseDelay", 13);
inline constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId", 14);
inline constexpr auto mb_StartActive = VarOf<std::int32_t>(kVars, "mb_StartActive", 15);
inline constexpr auto mb_KeepInPlace = VarOf<std::int32_t>(kVars, "mb_KeepInPlace", 16);
inline constexpr auto mb_ForcedPress = VarOf<std::int32_t>(kVars, "mb_ForcedPress", 17);
inline constexpr auto maf_FarDelay = RunOf<float>(kVars, "maf_FarDelay", 18);
inline constexpr auto mv_DownPosition = VarOf<MATH_Vector>(kVars, "mv_DownPosition", 19);
inline constexpr auto mao_NearTargets = RunOf<std::uint32_t>(kVars, "mao_NearTargets", 20);
inline constexpr auto maf_NearFirstDelay = RunOf<float>(kVars, "maf_NearFirstDelay", 21);
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner", 22);
inline constexpr auto mi_ReturnReport = VarOf<std::int32_t>(kVars, "mi_ReturnReport", 23);
inline constexpr auto mao_FarTargets = RunOf<std::uint32_t>(kVars, "mao_FarTargets", 24);
inline constexpr auto mv_UpPosition = VarOf<MATH_Vector>(kVars, "mv_UpPosition", 25);
inline constexpr auto maf_NearDelay = RunOf<float>(kVars, "maf_NearDelay", 26);
inline constexpr auto mv_ZoneTop = VarOf<MATH_Vector>(kVars, "mv_ZoneTop", 27);
inline constexpr auto mb_ProximityGate = VarOf<std::int32_t>(kVars, "mb_ProximityGate", 28);
inline constexpr auto mf_MoveTime = VarOf<float>(kVars, "mf_MoveTime", 29);

// The detection zone's centre back at the top the plate had when up.
void PlaceZone(OBJ_GameObject* plate, const AI_Instance* self);
// The up, down and zone-top poses around the present position; a plate that is not up stands on its
// down pose.
void Reseat(OBJ_GameObject* plate, AI_Instance* self);
// The event to the target, after the delay (at once for 0), with the plate's presser and id.
void Tell(ObjRef plate, const AI_Instance* self, ObjRef target, std::int32_t code, float delay);

} // namespace scripts::IO_FloorSwitch
