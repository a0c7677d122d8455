// The handles of the camera manager's variables, made from its description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/camera/cam_manager_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CAM_Manager
{

inline constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode");
inline constexpr auto mf_ReturnStart = VarOf<float>(kVars, "mf_ReturnStart");
inline constexpr auto mf_ReturnDelay = VarOf<float>(kVars, "mf_ReturnDelay");
inline constexpr auto mi_RequestedMode = VarOf<std::int32_t>(kVars, "mi_RequestedMode");
inline constexpr auto mb_ZoneInsert = VarOf<std::int32_t>(kVars, "mb_ZoneInsert");
inline constexpr auto mi_SelectedZone = VarOf<std::int32_t>(kVars, "mi_SelectedZone");
inline constexpr auto mao_ZoneVolumes = ArrayOf<ObjRef>(kVars, "mao_ZoneVolumes");
inline constexpr auto mb_DebugView = VarOf<std::int32_t>(kVars, "mb_DebugView");
inline constexpr auto mi_ZoneVolumeCount = VarOf<std::int32_t>(kVars, "mi_ZoneVolumeCount");
inline constexpr auto mb_DebugTrace = VarOf<std::int32_t>(kVars, "mb_DebugTrace");
inline constexpr auto mb_HoldTrack2 = VarOf<std::int32_t>(kVars, "mb_HoldTrack2");
inline constexpr auto mai_ZoneCount = ArrayOf<std::int32_t>(kVars, "mai_ZoneCount");
inline constexpr auto mo_FollowedActor = VarOf<ObjRef>(kVars, "mo_FollowedActor");
inline constexpr auto mai_ZoneOverflow = ArrayOf<std::int32_t>(kVars, "mai_ZoneOverflow");
inline constexpr auto mao_Zones = Array2Of<ObjRef>(kVars, "mao_Zones");
inline constexpr auto mo_Cinematic = VarOf<ObjRef>(kVars, "mo_Cinematic");
inline constexpr auto mi_ZoneModeMark = VarOf<std::int32_t>(kVars, "mi_ZoneModeMark");
inline constexpr auto mai_ZoneKeys = Array2Of<std::int32_t>(kVars, "mai_ZoneKeys");
inline constexpr auto mo_ZoneBeforeInsert = VarOf<ObjRef>(kVars, "mo_ZoneBeforeInsert");
inline constexpr auto mo_Camera = VarOf<ObjRef>(kVars, "mo_Camera");

} // namespace scripts::CAM_Manager
