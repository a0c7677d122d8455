// Handles of the player's weapon variables: the colliders and their hit list, the trails and the glow
// reasons, the hand positions.
#pragma once

#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
inline constexpr auto mao_WeaponColliders = RunOf<std::uint32_t>(kVars, "mao_WeaponColliders");
inline constexpr auto mai_WeaponActive = ArrayOf<std::int32_t>(kVars, "mai_WeaponActive");
inline constexpr auto mao_HitObjects = ArrayOf<std::uint32_t>(kVars, "mao_HitObjects");
inline constexpr auto mai_HitWeapons = ArrayOf<std::int32_t>(kVars, "mai_HitWeapons");
inline constexpr auto mi_HitCount = VarOf<std::int32_t>(kVars, "mi_HitCount");
inline constexpr auto mao_TrailObjects = RunOf<std::uint32_t>(kVars, "mao_TrailObjects");
inline constexpr auto mi_MainWeaponFxFlags = VarOf<std::int32_t>(kVars, "mi_MainWeaponFxFlags");
inline constexpr auto mi_SecondWeaponFxFlags = VarOf<std::int32_t>(kVars, "mi_SecondWeaponFxFlags");
inline constexpr auto mi_SecondWeaponHandPos = VarOf<std::int32_t>(kVars, "mi_SecondWeaponHandPos");
inline constexpr auto mf_MainWeaponDrawTime = VarOf<float>(kVars, "mf_MainWeaponDrawTime");
// Per collider (column): the blade segment's start offset (row 0) and length (row 1) along its Z axis.
inline constexpr auto maf_BladeSegment = Array2Of<float>(kVars, "maf_BladeSegment");
inline constexpr auto mb_Action590Hit = VarOf<std::int32_t>(kVars, "mb_Action590Hit");
inline constexpr auto mai_WeaponDamage = ArrayOf<std::int32_t>(kVars, "mai_WeaponDamage");
inline constexpr auto mai_WeaponStatA = ArrayOf<std::int32_t>(kVars, "mai_WeaponStatA");
inline constexpr auto mai_WeaponStatB = ArrayOf<std::int32_t>(kVars, "mai_WeaponStatB");
inline constexpr auto maf_DamageValues = RunOf<float>(kVars, "maf_DamageValues");
inline constexpr auto mf_DefaultDamageValue = VarOf<float>(kVars, "mf_DefaultDamageValue");
inline constexpr std::int32_t kHitListSize = 10;
} // namespace scripts::Talvan
