// Handles on the feedback manager's variables, made from its description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/camera/fx_manager_model.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

namespace scripts::FX_Manager
{

inline constexpr auto mi_Rumble_Count = VarOf<std::int32_t>(kVars, "mi_Rumble_Count");
inline constexpr auto maf_Rumble_Strength = ArrayOf<float>(kVars, "maf_Rumble_Strength");
inline constexpr auto maf_Rumble_Overlap = ArrayOf<float>(kVars, "maf_Rumble_Overlap");
inline constexpr auto maf_Rumble_Remaining = ArrayOf<float>(kVars, "maf_Rumble_Remaining");
inline constexpr auto mf_Rumble_HoldTime = VarOf<float>(kVars, "mf_Rumble_HoldTime");
inline constexpr auto mao_Push_Object = ArrayOf<ObjRef>(kVars, "mao_Push_Object");
inline constexpr auto mav_Push_Velocity = Array2Of<MATH_Vector>(kVars, "mav_Push_Velocity");
inline constexpr auto maf_Push_Time = Array2Of<float>(kVars, "maf_Push_Time");
inline constexpr auto mb_HitTint = VarOf<std::int32_t>(kVars, "mb_HitTint");
inline constexpr auto mf_HitTint_Elapsed = VarOf<float>(kVars, "mf_HitTint_Elapsed");
inline constexpr auto mf_HitTint_Duration = VarOf<float>(kVars, "mf_HitTint_Duration");
inline constexpr auto mf_HitTint_Delay = VarOf<float>(kVars, "mf_HitTint_Delay");
inline constexpr auto mf_HitTint_Strength = VarOf<float>(kVars, "mf_HitTint_Strength");
inline constexpr auto mi_HitTint_Mode = VarOf<std::int32_t>(kVars, "mi_HitTint_Mode");
inline constexpr auto mo_SpawnedRing = VarOf<ObjRef>(kVars, "mo_SpawnedRing");

} // namespace scripts::FX_Manager
