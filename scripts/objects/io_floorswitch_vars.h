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

inline constexpr auto mi_ReleaseMask = VarOf<std::int32_t>(kVars, "mi_ReleaseMask");
inline constexpr auto mi_TargetsTold = VarOf<std::int32_t>(kVars, "mi_TargetsTold");
inline constexpr auto mi_Pressers = VarOf<std::int32_t>(kVars, "mi_Pressers");
inline constexpr auto mi_PressMask = VarOf<std::int32_t>(kVars, "mi_PressMask");
inline constexpr auto mb_Stopped = VarOf<std::int32_t>(kVars, "mb_Stopped");
inline constexpr auto mb_ReturnRequested = VarOf<std::int32_t>(kVars, "mb_ReturnRequested");
inline constexpr auto mb_RebaseOnPress = VarOf<std::int32_t>(kVars, "mb_RebaseOnPress");
inline constexpr auto mo_Presser = VarOf<std::uint32_t>(kVars, "mo_Presser");
inline constexpr auto mi_PlateState = VarOf<std::int32_t>(kVars, "mi_PlateState");
inline constexpr auto mf_MoveStart = VarOf<float>(kVars, "mf_MoveStart");
inline constexpr auto maf_ReleaseFirstDelay = RunOf<float>(kVars, "maf_ReleaseFirstDelay");
inline constexpr auto maf_FarFirstDelay = RunOf<float>(kVars, "maf_FarFirstDelay");
inline constexpr auto mb_WideQuery = VarOf<std::int32_t>(kVars, "mb_WideQuery");
inline constexpr auto maf_ReleaseDelay = RunOf<float>(kVars, "maf_ReleaseDelay");
inline constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
inline constexpr auto mb_StartActive = VarOf<std::int32_t>(kVars, "mb_StartActive");
inline constexpr auto mb_KeepInPlace = VarOf<std::int32_t>(kVars, "mb_KeepInPlace");
inline constexpr auto mb_ForcedPress = VarOf<std::int32_t>(kVars, "mb_ForcedPress");
inline constexpr auto maf_FarDelay = RunOf<float>(kVars, "maf_FarDelay");
inline constexpr auto mv_DownPosition = VarOf<MATH_Vector>(kVars, "mv_DownPosition");
inline constexpr auto mao_NearTargets = RunOf<std::uint32_t>(kVars, "mao_NearTargets");
inline constexpr auto maf_NearFirstDelay = RunOf<float>(kVars, "maf_NearFirstDelay");
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
inline constexpr auto mi_ReturnReport = VarOf<std::int32_t>(kVars, "mi_ReturnReport");
inline constexpr auto mao_FarTargets = RunOf<std::uint32_t>(kVars, "mao_FarTargets");
inline constexpr auto mv_UpPosition = VarOf<MATH_Vector>(kVars, "mv_UpPosition");
inline constexpr auto maf_NearDelay = RunOf<float>(kVars, "maf_NearDelay");
inline constexpr auto mv_ZoneTop = VarOf<MATH_Vector>(kVars, "mv_ZoneTop");
inline constexpr auto mb_ProximityGate = VarOf<std::int32_t>(kVars, "mb_ProximityGate");
inline constexpr auto mf_MoveTime = VarOf<float>(kVars, "mf_MoveTime");

// The detection zone's centre back at the top the plate had when up.
void PlaceZone(OBJ_GameObject* plate, const AI_Instance* self);
// The up, down and zone-top poses around the present position; a plate that is not up stands on its
// down pose.
void Reseat(OBJ_GameObject* plate, AI_Instance* self);
// The event to the target, after the delay (at once for 0), with the plate's presser and id.
void Tell(ObjRef plate, const AI_Instance* self, ObjRef target, std::int32_t code, float delay);

} // namespace scripts::IO_FloorSwitch
