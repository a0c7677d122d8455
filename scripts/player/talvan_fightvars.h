// Handles of the player's fight variables: the combo walk and its trees, the fight move tables, the
// charged moves and the lock struggle, and the attack that a trigger or a kind starts. The in-fight flag and
// the carried object are the entries' handles, which come with this header.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
// The combo: the node reached, the tree in use (0 normal, 1 time power, 2 carried object) and the trees'
// successor rows ([node, button]).
inline constexpr auto mi_ComboNode = VarOf<std::int32_t>(kVars, "mi_ComboNode");
inline constexpr auto mi_ComboMode = VarOf<std::int32_t>(kVars, "mi_ComboMode");
inline constexpr auto mai_ComboTree = Array2Of<std::int32_t>(kVars, "mai_ComboTree");
inline constexpr auto mai_ComboTreeTimePower = Array2Of<std::int32_t>(kVars, "mai_ComboTreeTimePower");
inline constexpr auto mai_ComboTreeCarry = Array2Of<std::int32_t>(kVars, "mai_ComboTreeCarry");
inline constexpr auto mb_TimePowerOn = VarOf<std::int32_t>(kVars, "mb_TimePowerOn");

// The fight moves: the sector's quarter angle and the move tables ([sector, band]), one action per sector.
inline constexpr auto mf_GrabQuarterAngle = VarOf<float>(kVars, "mf_GrabQuarterAngle");
inline constexpr auto mai_FightMoveTable = Array2Of<std::int32_t>(kVars, "mai_FightMoveTable");
inline constexpr auto mai_FightMoveTable2 = Array2Of<std::int32_t>(kVars, "mai_FightMoveTable2");
inline constexpr auto mai_CounterMoveTable = Array2Of<std::int32_t>(kVars, "mai_CounterMoveTable");
inline constexpr auto mai_SecondWeaponMoveTable = Array2Of<std::int32_t>(kVars, "mai_SecondWeaponMoveTable");
inline constexpr auto mai_SpecialMoveActions = RunOf<std::int32_t>(kVars, "mai_SpecialMoveActions");
inline constexpr auto mai_SpecialMoveActions2 = RunOf<std::int32_t>(kVars, "mai_SpecialMoveActions2");
inline constexpr auto mai_HeavyMoveTransitions = RunOf<std::int32_t>(kVars, "mai_HeavyMoveTransitions");
inline constexpr auto mai_HeavyMoveActions = RunOf<std::int32_t>(kVars, "mai_HeavyMoveActions");
inline constexpr auto mv_ThrowAimPoint = VarOf<MATH_Vector>(kVars, "mv_ThrowAimPoint");
inline constexpr auto mo_CloseThrowTarget = VarOf<std::uint32_t>(kVars, "mo_CloseThrowTarget");

// The charged moves and the lock struggle.
inline constexpr auto mf_ThrowPower = VarOf<float>(kVars, "mf_ThrowPower");
inline constexpr auto mf_ThrowPowerFull = VarOf<float>(kVars, "mf_ThrowPowerFull");
inline constexpr auto mf_ChargeMinTime = VarOf<float>(kVars, "mf_ChargeMinTime");
inline constexpr auto mf_LockStrugglePush = VarOf<float>(kVars, "mf_LockStrugglePush");
inline constexpr auto mf_LockStruggleBalance = VarOf<float>(kVars, "mf_LockStruggleBalance");
inline constexpr auto mf_LockStrugglePeriod = VarOf<float>(kVars, "mf_LockStrugglePeriod");
inline constexpr auto mf_LockStruggleGain = VarOf<float>(kVars, "mf_LockStruggleGain");
inline constexpr auto mf_LockStruggleDrift = VarOf<float>(kVars, "mf_LockStruggleDrift");

// The attack a trigger started and the leap's bookkeeping.
inline constexpr auto mi_GrabAttackKind = VarOf<std::int32_t>(kVars, "mi_GrabAttackKind");
inline constexpr auto mf_LeapClimbHeight = VarOf<float>(kVars, "mf_LeapClimbHeight");
inline constexpr auto mi_LeapStep = VarOf<std::int32_t>(kVars, "mi_LeapStep");
// The leap's height climbed so far, which the attack behaviour keeps in the same word as a float.
inline constexpr auto mf_LeapStep = VarOf<float>(kVars, "mf_LeapStep");
// Where the attack started.
inline constexpr auto mv_WallingEntryPos = VarOf<MATH_Vector>(kVars, "mv_WallingEntryPos");
} // namespace scripts::Talvan
