// Handles of the player's variables that the state entries, the life points, the target tests, the foot
// placement and the fight's aiming procedures use, where no other header of the folder names them.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
inline constexpr auto mi_MoveSet = VarOf<std::int32_t>(kVars, "mi_MoveSet");
inline constexpr auto mi_MoveEntryClear2 = VarOf<std::int32_t>(kVars, "mi_MoveEntryClear2");
inline constexpr auto mi_State7Clear2 = VarOf<std::int32_t>(kVars, "mi_State7Clear2");
inline constexpr auto mi_FightEntryClear = VarOf<std::int32_t>(kVars, "mi_FightEntryClear");
inline constexpr auto mb_InFight = VarOf<std::int32_t>(kVars, "mb_InFight");
inline constexpr auto mf_FightEntryValue = VarOf<float>(kVars, "mf_FightEntryValue");
inline constexpr auto mi_State15Clear = VarOf<std::int32_t>(kVars, "mi_State15Clear");
inline constexpr auto mai_ReboundActions = RunOf<std::int32_t>(kVars, "mai_ReboundActions");
inline constexpr auto mi_CommPositionParam = VarOf<std::int32_t>(kVars, "mi_CommPositionParam");
inline constexpr auto mb_LeaveRequested = VarOf<std::int32_t>(kVars, "mb_LeaveRequested");
inline constexpr auto mb_AttackRequested = VarOf<std::int32_t>(kVars, "mb_AttackRequested");
inline constexpr auto mi_WallSideFlags = VarOf<std::int32_t>(kVars, "mi_WallSideFlags");
inline constexpr auto mf_SparkActionTime = VarOf<float>(kVars, "mf_SparkActionTime");
inline constexpr auto mb_Invulnerable = VarOf<std::int32_t>(kVars, "mb_Invulnerable");
inline constexpr auto mf_RegenTime = VarOf<float>(kVars, "mf_RegenTime");
inline constexpr auto mi_CommLife = VarOf<std::int32_t>(kVars, "mi_CommLife");
inline constexpr auto mi_CommLifeParam = VarOf<std::int32_t>(kVars, "mi_CommLifeParam");
inline constexpr auto mb_ForceTargetPresent = VarOf<std::int32_t>(kVars, "mb_ForceTargetPresent");
inline constexpr auto mo_CarryObject = VarOf<std::uint32_t>(kVars, "mo_CarryObject");
inline constexpr auto mi_HoldFlags = VarOf<std::int32_t>(kVars, "mi_HoldFlags");
inline constexpr auto mv_ObjectLinkVector = VarOf<MATH_Vector>(kVars, "mv_ObjectLinkVector");
inline constexpr auto mf_MoveAmount = VarOf<float>(kVars, "mf_MoveAmount");
inline constexpr auto maf_GrabInputTime = RunOf<float>(kVars, "maf_GrabInputTime");
inline constexpr auto maf_FollowUpInputTime = RunOf<float>(kVars, "maf_FollowUpInputTime");
inline constexpr auto mv_FightMove = VarOf<MATH_Vector>(kVars, "mv_FightMove");
inline constexpr auto mi_TargetJumpValue = VarOf<std::int32_t>(kVars, "mi_TargetJumpValue");
inline constexpr auto mb_JumpOnTakeOff = VarOf<std::int32_t>(kVars, "mb_JumpOnTakeOff");
} // namespace scripts::Talvan
