// The handles of the camera manager's variables, made from its description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/camera/cam_manager_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CAM_Manager
{

// The mode last applied, as against mi_RequestedMode, the one asked for. The last argument of each
// handle is the variable's row in kVars, counted from 0, so a row inserted there shifts the
// numbers of all rows after it.
inline constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode", 0);
inline constexpr auto mf_ReturnStart = VarOf<float>(kVars, "mf_ReturnStart", 1);
inline constexpr auto mf_ReturnDelay = VarOf<float>(kVars, "mf_ReturnDelay", 2);
inline constexpr auto mi_RequestedMode = VarOf<std::int32_t>(kVars, "mi_RequestedMode", 3);
inline constexpr auto mb_ZoneInsert = VarOf<std::int32_t>(kVars, "mb_ZoneInsert", 4);
// A slot in row 0 of mao_Zones, or -1 when no zone is selected.
inline constexpr auto mi_SelectedZone = VarOf<std::int32_t>(kVars, "mi_SelectedZone", 5);
inline constexpr auto mao_ZoneVolumes = ArrayOf<ObjRef>(kVars, "mao_ZoneVolumes", 6);
inline constexpr auto mb_DebugView = VarOf<std::int32_t>(kVars, "mb_DebugView", 7);
inline constexpr auto mi_ZoneVolumeCount = VarOf<std::int32_t>(kVars, "mi_ZoneVolumeCount", 8);
inline constexpr auto mb_DebugTrace = VarOf<std::int32_t>(kVars, "mb_DebugTrace", 9);
inline constexpr auto mb_HoldTrack2 = VarOf<std::int32_t>(kVars, "mb_HoldTrack2", 10);
// One count per row; the filled slots run from 0 to count - 1.
inline constexpr auto mai_ZoneCount = ArrayOf<std::int32_t>(kVars, "mai_ZoneCount", 11);
inline constexpr auto mo_FollowedActor = VarOf<ObjRef>(kVars, "mo_FollowedActor", 12);
inline constexpr auto mai_ZoneOverflow = ArrayOf<std::int32_t>(kVars, "mai_ZoneOverflow", 13);
// Indexed as {slot, row}, with mai_ZoneKeys holding the key of the same entry, so both must be
// changed together.
inline constexpr auto mao_Zones = Array2Of<ObjRef>(kVars, "mao_Zones", 14);
inline constexpr auto mo_Cinematic = VarOf<ObjRef>(kVars, "mo_Cinematic", 15);
inline constexpr auto mi_ZoneModeMark = VarOf<std::int32_t>(kVars, "mi_ZoneModeMark", 16);
inline constexpr auto mai_ZoneKeys = Array2Of<std::int32_t>(kVars, "mai_ZoneKeys", 17);
// The zone to go back to when an insert ends, or no object.
inline constexpr auto mo_ZoneBeforeInsert = VarOf<ObjRef>(kVars, "mo_ZoneBeforeInsert", 18);
inline constexpr auto mo_Camera = VarOf<ObjRef>(kVars, "mo_Camera", 19);

} // namespace scripts::CAM_Manager
