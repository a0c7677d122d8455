// The player's attacks: what a hit that connects sends to its victim (damage, strength code, attack code)
// and the target test before an attack. Weapon slots: 0 the main weapon, 1 the second, 2 the slot-2 object.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// The slot's damage factor times the base damage; kinds 33 to 35 at the action's first item take the default
// damage value as base.
void fn_GetAttackDamage(ObjRef actor, float* out, std::int32_t slot, std::int32_t kind, float baseDamage);
// The hit's strength (bits 0-2 of the flags, 3 for a heavy weapon's blow) times 256.
void fn_GetHitStrengthCode(ObjRef actor, std::int32_t* out, std::int32_t slot, std::int32_t hitFlags);
// Bits 8-9 of the flags (all set for class 2, bit 0 for class 5) plus the slot's weapon kind times 65536.
void fn_GetAttackCode(ObjRef actor, std::int32_t* out, std::int32_t slot, std::int32_t hitFlags);
// Out 1 when a target is present within 12 m (see fn_IsTargetAvailable).
void fn_HasTargetInRange(ObjRef actor, std::int32_t* out, std::int32_t drawFlag);

} // namespace scripts::Talvan
