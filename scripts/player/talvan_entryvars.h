// Handles of the player's variables that the state entries, the life points, the target tests, the foot
// placement and the fight's aiming procedures use, where no other header of the folder names them.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
// fn_EnterMovement sets 0 for the plain set, 1 with the main weapon drawn and 2 for the special
// set; it is the row in mai_MoveActions.
inline constexpr auto mi_MoveSet = VarOf<std::int32_t>(kVars, "mi_MoveSet", 155);
inline constexpr auto mi_MoveEntryClear2 = VarOf<std::int32_t>(kVars, "mi_MoveEntryClear2", 219);
inline constexpr auto mi_State7Clear2 = VarOf<std::int32_t>(kVars, "mi_State7Clear2", 209);
inline constexpr auto mi_FightEntryClear = VarOf<std::int32_t>(kVars, "mi_FightEntryClear", 558);
inline constexpr auto mb_InFight = VarOf<std::int32_t>(kVars, "mb_InFight", 204);
inline constexpr auto mf_FightEntryValue = VarOf<float>(kVars, "mf_FightEntryValue", 4);
inline constexpr auto mi_State15Clear = VarOf<std::int32_t>(kVars, "mi_State15Clear", 314);
// Indexed by the weapon index that fn_PlayWeaponRebound is given.
inline constexpr auto mai_ReboundActions = RunOf<std::int32_t>(kVars, "mai_ReboundActions", 543);
inline constexpr auto mi_CommPositionParam = VarOf<std::int32_t>(kVars, "mi_CommPositionParam", 305);
// bhv_WaitForWallRun clears it on each pass and sets it when button 1 was pressed within the last
// 0.2.
inline constexpr auto mb_LeaveRequested = VarOf<std::int32_t>(kVars, "mb_LeaveRequested", 183);
// bhv_WaitForWallRun clears it when it serves the attack and also when it starts the wall run.
inline constexpr auto mb_AttackRequested = VarOf<std::int32_t>(kVars, "mb_AttackRequested", 28);
// Bit 0x8 selects action 214 instead of 215 at the wall-run start.
inline constexpr auto mi_WallSideFlags = VarOf<std::int32_t>(kVars, "mi_WallSideFlags", 59);
// Real time of the last fight entry with action 732, stamped even when there is no main weapon to
// give sparks.
inline constexpr auto mf_SparkActionTime = VarOf<float>(kVars, "mf_SparkActionTime", 199);
inline constexpr auto mb_Invulnerable = VarOf<std::int32_t>(kVars, "mb_Invulnerable", 446);
inline constexpr auto mf_RegenTime = VarOf<float>(kVars, "mf_RegenTime", 452);
inline constexpr auto mi_CommLife = VarOf<std::int32_t>(kVars, "mi_CommLife", 352);
inline constexpr auto mi_CommLifeParam = VarOf<std::int32_t>(kVars, "mi_CommLifeParam", 140);
inline constexpr auto mb_ForceTargetPresent = VarOf<std::int32_t>(kVars, "mb_ForceTargetPresent", 523);
// Event 242 empties it only when the sender is the object held here, so another object's message
// does not drop it.
inline constexpr auto mo_CarryObject = VarOf<std::uint32_t>(kVars, "mo_CarryObject", 265);
// Holds the number sent with event 241; bit 0x4 also puts the player into the wait movement.
inline constexpr auto mi_HoldFlags = VarOf<std::int32_t>(kVars, "mi_HoldFlags", 94);
inline constexpr auto mv_ObjectLinkVector = VarOf<MATH_Vector>(kVars, "mv_ObjectLinkVector", 326);
inline constexpr auto mf_MoveAmount = VarOf<float>(kVars, "mf_MoveAmount", 253);
inline constexpr auto maf_GrabInputTime = RunOf<float>(kVars, "maf_GrabInputTime", 68);
inline constexpr auto maf_FollowUpInputTime = RunOf<float>(kVars, "maf_FollowUpInputTime", 34);
inline constexpr auto mv_FightMove = VarOf<MATH_Vector>(kVars, "mv_FightMove", 243);
inline constexpr auto mi_TargetJumpValue = VarOf<std::int32_t>(kVars, "mi_TargetJumpValue", 113);
inline constexpr auto mb_JumpOnTakeOff = VarOf<std::int32_t>(kVars, "mb_JumpOnTakeOff", 152);
} // namespace scripts::Talvan
