// Handles of the player's attack variables: the record of the attack now announced, what the
// announcement carries besides, the blocked attacker and the protected action of a deferred knock-down.
#pragma once

#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
inline constexpr auto mi_AttackAction = VarOf<std::int32_t>(kVars, "mi_AttackAction", 264);
inline constexpr auto mi_AttackKind = VarOf<std::int32_t>(kVars, "mi_AttackKind", 263);
inline constexpr auto mf_AttackBaseDamage = VarOf<float>(kVars, "mf_AttackBaseDamage", 402);
inline constexpr auto mi_AttackWeaponSlot = VarOf<std::int32_t>(kVars, "mi_AttackWeaponSlot", 147);
inline constexpr auto mi_ComboCountA = VarOf<std::int32_t>(kVars, "mi_ComboCountA", 200);
inline constexpr auto mi_ComboCountB = VarOf<std::int32_t>(kVars, "mi_ComboCountB", 178);
inline constexpr auto mi_AttackSector = VarOf<std::int32_t>(kVars, "mi_AttackSector", 72);
inline constexpr auto mi_AttackFlagD = VarOf<std::int32_t>(kVars, "mi_AttackFlagD", 267);
inline constexpr auto mo_AttackTarget = VarOf<std::uint32_t>(kVars, "mo_AttackTarget", 180);
inline constexpr auto mo_PresetTarget = VarOf<std::uint32_t>(kVars, "mo_PresetTarget", 181);
inline constexpr auto mi_HurtInterruptedAction = VarOf<std::int32_t>(kVars, "mi_HurtInterruptedAction", 218);
inline constexpr auto mi_AttackQueueIndex = VarOf<std::int32_t>(kVars, "mi_AttackQueueIndex", 161);
inline constexpr auto mai_FollowUpInput = RunOf<std::int32_t>(kVars, "mai_FollowUpInput", 15);
inline constexpr auto mai_GrabInput = RunOf<std::int32_t>(kVars, "mai_GrabInput", 69);
// No attack announced.
inline constexpr std::int32_t kNoAttack = -2;
} // namespace scripts::Talvan
