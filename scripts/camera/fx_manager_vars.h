// Handles on the feedback manager's variables, made from its description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/camera/fx_manager_model.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

namespace scripts::FX_Manager
{

// The number at the end of each handle is the position of its row in kVars, counted from 0.
// Inserting or moving a row means renumbering the handles after it.
inline constexpr auto mi_Rumble_Count = VarOf<std::int32_t>(kVars, "mi_Rumble_Count", 0);
// One index across strength, overlap and remaining time describes one request. Only the indices
// below mi_Rumble_Count are live; what lies above may be left over.
inline constexpr auto maf_Rumble_Strength = ArrayOf<float>(kVars, "maf_Rumble_Strength", 1);
inline constexpr auto maf_Rumble_Overlap = ArrayOf<float>(kVars, "maf_Rumble_Overlap", 2);
inline constexpr auto maf_Rumble_Remaining = ArrayOf<float>(kVars, "maf_Rumble_Remaining", 3);
inline constexpr auto mf_Rumble_HoldTime = VarOf<float>(kVars, "mf_Rumble_HoldTime", 4);
inline constexpr auto mao_Push_Object = ArrayOf<ObjRef>(kVars, "mao_Push_Object", 5);
// Indexed {push, object}, with the push below 3 and the object below 5; maf_Push_Time uses the
// same pair.
inline constexpr auto mav_Push_Velocity = Array2Of<MATH_Vector>(kVars, "mav_Push_Velocity", 6);
inline constexpr auto maf_Push_Time = Array2Of<float>(kVars, "maf_Push_Time", 7);
inline constexpr auto mb_HitTint = VarOf<std::int32_t>(kVars, "mb_HitTint", 8);
inline constexpr auto mf_HitTint_Elapsed = VarOf<float>(kVars, "mf_HitTint_Elapsed", 9);
inline constexpr auto mf_HitTint_Duration = VarOf<float>(kVars, "mf_HitTint_Duration", 10);
inline constexpr auto mf_HitTint_Delay = VarOf<float>(kVars, "mf_HitTint_Delay", 11);
inline constexpr auto mf_HitTint_Strength = VarOf<float>(kVars, "mf_HitTint_Strength", 12);
inline constexpr auto mi_HitTint_Mode = VarOf<std::int32_t>(kVars, "mi_HitTint_Mode", 13);
// Holds the ring made by sub-command 20, so that the next such command can reuse it.
inline constexpr auto mo_SpawnedRing = VarOf<ObjRef>(kVars, "mo_SpawnedRing", 14);

} // namespace scripts::FX_Manager
