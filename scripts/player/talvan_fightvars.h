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
inline constexpr auto mi_ComboNode = VarOf<std::int32_t>(kVars, "mi_ComboNode", 224);
inline constexpr auto mi_ComboMode = VarOf<std::int32_t>(kVars, "mi_ComboMode", 242);
inline constexpr auto mai_ComboTree = Array2Of<std::int32_t>(kVars, "mai_ComboTree", 567);
inline constexpr auto mai_ComboTreeTimePower = Array2Of<std::int32_t>(kVars, "mai_ComboTreeTimePower", 577);
inline constexpr auto mai_ComboTreeCarry = Array2Of<std::int32_t>(kVars, "mai_ComboTreeCarry", 392);
inline constexpr auto mb_TimePowerOn = VarOf<std::int32_t>(kVars, "mb_TimePowerOn", 495);

// The fight moves: the sector's quarter angle and the move tables ([sector, band]), one action per sector.
inline constexpr auto mf_GrabQuarterAngle = VarOf<float>(kVars, "mf_GrabQuarterAngle", 268);
inline constexpr auto mai_FightMoveTable = Array2Of<std::int32_t>(kVars, "mai_FightMoveTable", 371);
inline constexpr auto mai_FightMoveTable2 = Array2Of<std::int32_t>(kVars, "mai_FightMoveTable2", 358);
inline constexpr auto mai_CounterMoveTable = Array2Of<std::int32_t>(kVars, "mai_CounterMoveTable", 493);
inline constexpr auto mai_SecondWeaponMoveTable = Array2Of<std::int32_t>(kVars, "mai_SecondWeaponMoveTable", 566);
inline constexpr auto mai_SpecialMoveActions = RunOf<std::int32_t>(kVars, "mai_SpecialMoveActions", 391);
inline constexpr auto mai_SpecialMoveActions2 = RunOf<std::int32_t>(kVars, "mai_SpecialMoveActions2", 372);
inline constexpr auto mai_HeavyMoveTransitions = RunOf<std::int32_t>(kVars, "mai_HeavyMoveTransitions", 455);
inline constexpr auto mai_HeavyMoveActions = RunOf<std::int32_t>(kVars, "mai_HeavyMoveActions", 528);
inline constexpr auto mv_ThrowAimPoint = VarOf<MATH_Vector>(kVars, "mv_ThrowAimPoint", 310);
inline constexpr auto mo_CloseThrowTarget = VarOf<std::uint32_t>(kVars, "mo_CloseThrowTarget", 203);

// The charged moves and the lock struggle.
inline constexpr auto mf_ThrowPower = VarOf<float>(kVars, "mf_ThrowPower", 202);
inline constexpr auto mf_ThrowPowerFull = VarOf<float>(kVars, "mf_ThrowPowerFull", 476);
inline constexpr auto mf_ChargeMinTime = VarOf<float>(kVars, "mf_ChargeMinTime", 373);
inline constexpr auto mf_LockStrugglePush = VarOf<float>(kVars, "mf_LockStrugglePush", 225);
inline constexpr auto mf_LockStruggleBalance = VarOf<float>(kVars, "mf_LockStruggleBalance", 53);
inline constexpr auto mf_LockStrugglePeriod = VarOf<float>(kVars, "mf_LockStrugglePeriod", 427);
inline constexpr auto mf_LockStruggleGain = VarOf<float>(kVars, "mf_LockStruggleGain", 515);
inline constexpr auto mf_LockStruggleDrift = VarOf<float>(kVars, "mf_LockStruggleDrift", 516);

// The attack a trigger started and the leap's bookkeeping.
inline constexpr auto mi_GrabAttackKind = VarOf<std::int32_t>(kVars, "mi_GrabAttackKind", 250);
inline constexpr auto mf_LeapClimbHeight = VarOf<float>(kVars, "mf_LeapClimbHeight", 249);
inline constexpr auto mi_LeapStep = VarOf<std::int32_t>(kVars, "mi_LeapStep", 277);
// The leap's height climbed so far, which the attack behaviour keeps in the same word as a float.
inline constexpr auto mf_LeapStep = VarOf<float>(kVars, "mf_LeapStep", 278);
// Where the attack started.
inline constexpr auto mv_WallingEntryPos = VarOf<MATH_Vector>(kVars, "mv_WallingEntryPos", 320);
} // namespace scripts::Talvan
