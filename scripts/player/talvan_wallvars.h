// The variables of the player's walling entry, walling actions, air contacts and behaviour hooks.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{

// Typed handles on the player's script variables: each one ties a variable of kVars to its C++
// type, so that Get and Set on an instance need no cast. They hold no value themselves.
// mi_WallingKind, for one, is read when a weapon hits: kind 2 in the walling state answers a hurt
// with the layer attack.
inline constexpr auto mi_WallingKind = VarOf<std::int32_t>(kVars, "mi_WallingKind", 215);
inline constexpr auto mv_WallingKnockDir = VarOf<MATH_Vector>(kVars, "mv_WallingKnockDir", 321);
inline constexpr auto mv_WallingPoint = VarOf<MATH_Vector>(kVars, "mv_WallingPoint", 280);
inline constexpr auto mf_WallingStartZ = VarOf<float>(kVars, "mf_WallingStartZ", 214);
inline constexpr auto mi_WallingAttackKind = VarOf<std::int32_t>(kVars, "mi_WallingAttackKind", 188);
inline constexpr auto mf_WallingAttackTime = VarOf<float>(kVars, "mf_WallingAttackTime", 16);
inline constexpr auto mi_HangAction144 = VarOf<std::int32_t>(kVars, "mi_HangAction144", 367);
inline constexpr auto mi_CommActionParam = VarOf<std::int32_t>(kVars, "mi_CommActionParam", 120);
inline constexpr auto mb_NoAirPushOff = VarOf<std::int32_t>(kVars, "mb_NoAirPushOff", 403);

} // namespace scripts::Talvan
