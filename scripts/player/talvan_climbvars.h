// Handles of the player's variables that the beam walk, its mount, the column climb and the pole use, made
// from the description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
// The walk animation's frequency on the beam.
inline constexpr auto mf_BeamAnimFrequency = VarOf<float>(kVars, "mf_BeamAnimFrequency", 13);
// The balance: -1 to 1 (fallen off at either end), the random target it drifts to, when the target was
// drawn and how long it holds.
inline constexpr auto mf_BeamSway = VarOf<float>(kVars, "mf_BeamSway", 315);
inline constexpr auto mf_BeamSwayTarget = VarOf<float>(kVars, "mf_BeamSwayTarget", 165);
inline constexpr auto mf_BeamSwayTime = VarOf<float>(kVars, "mf_BeamSwayTime", 296);
inline constexpr auto mf_BeamSwayInterval = VarOf<float>(kVars, "mf_BeamSwayInterval", 344);

// The column: its usable height, its surface (0 not probed, 1 plain, 2 rough) and the last dust time.
inline constexpr auto mf_ColumnHeight = VarOf<float>(kVars, "mf_HangObjectLength", 56);
inline constexpr auto mi_ColumnSurface = VarOf<std::int32_t>(kVars, "mi_StrandMode", 74);
inline constexpr auto mf_ColumnDustTime = VarOf<float>(kVars, "mf_ColumnDustTime", 293);
// The strand the player swings, cleared when it jumps away.
inline constexpr auto mo_StrandObject = VarOf<std::uint32_t>(kVars, "mo_StrandObject", 30);

// The pole: how it is steered (0 buttons, 1 stick by the camera, 2 stick axes, 3 scripted turns), the two
// scripted turn requests, the held element's radius, the tracked slide sound (-2 none) and the strand's
// reference direction that the quarter turns turn.
inline constexpr auto mi_PoleControlMode = VarOf<std::int32_t>(kVars, "mi_PoleControlMode", 491);
inline constexpr auto mi_PoleTurnA = VarOf<std::int32_t>(kVars, "mi_PoleTurnA", 369);
inline constexpr auto mi_PoleTurnB = VarOf<std::int32_t>(kVars, "mi_PoleTurnB", 511);
inline constexpr auto mf_PoleRadius = VarOf<float>(kVars, "mf_PoleRadius", 419);
inline constexpr auto mi_PoleSlideSound = VarOf<std::int32_t>(kVars, "mi_ColumnSoundId", 11);
inline constexpr auto mv_CatchSight = VarOf<MATH_Vector>(kVars, "mv_StrandAxis", 10);
} // namespace scripts::Talvan
