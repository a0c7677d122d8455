// Handles of the player's weapon variables: the colliders and their hit list, the trails and the glow
// reasons, the hand positions.
#pragma once

#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
inline constexpr auto mao_WeaponColliders = RunOf<std::uint32_t>(kVars, "mao_WeaponColliders", 565);
inline constexpr auto mai_WeaponActive = ArrayOf<std::int32_t>(kVars, "mai_WeaponActive", 162);
inline constexpr auto mao_HitObjects = ArrayOf<std::uint32_t>(kVars, "mao_HitObjects", 291);
inline constexpr auto mai_HitWeapons = ArrayOf<std::int32_t>(kVars, "mai_HitWeapons", 182);
inline constexpr auto mi_HitCount = VarOf<std::int32_t>(kVars, "mi_HitCount", 290);
inline constexpr auto mao_TrailObjects = RunOf<std::uint32_t>(kVars, "mao_TrailObjects", 443);
inline constexpr auto mi_MainWeaponFxFlags = VarOf<std::int32_t>(kVars, "mi_MainWeaponFxFlags", 227);
inline constexpr auto mi_SecondWeaponFxFlags = VarOf<std::int32_t>(kVars, "mi_SecondWeaponFxFlags", 7);
inline constexpr auto mi_SecondWeaponHandPos = VarOf<std::int32_t>(kVars, "mi_SecondWeaponHandPos", 270);
inline constexpr auto mf_MainWeaponDrawTime = VarOf<float>(kVars, "mf_MainWeaponDrawTime", 292);
// Per collider (column): the blade segment's start offset (row 0) and length (row 1) along its Z axis.
inline constexpr auto maf_BladeSegment = Array2Of<float>(kVars, "maf_BladeSegment", 513);
inline constexpr auto mb_Action590Hit = VarOf<std::int32_t>(kVars, "mb_Action590Hit", 213);
inline constexpr auto mai_WeaponDamage = ArrayOf<std::int32_t>(kVars, "mai_WeaponDamage", 454);
inline constexpr auto mai_WeaponStatA = ArrayOf<std::int32_t>(kVars, "mai_WeaponStatA", 426);
inline constexpr auto mai_WeaponStatB = ArrayOf<std::int32_t>(kVars, "mai_WeaponStatB", 468);
inline constexpr auto maf_DamageValues = RunOf<float>(kVars, "maf_DamageValues", 469);
inline constexpr auto mf_DefaultDamageValue = VarOf<float>(kVars, "mf_DefaultDamageValue", 574);
inline constexpr std::int32_t kHitListSize = 10;
} // namespace scripts::Talvan
