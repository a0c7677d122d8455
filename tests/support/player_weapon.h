// The player's main weapon as the level data gives it: an object in his first collected slot, held as his
// main weapon, with the slot's values (the count the level scripts ask for and the damage factor).
#pragma once

#include "scripts/kit/vars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weaponvars.h"

#include <cstdint>

namespace player_weapon
{

inline void Hold(AI_Instance* player, scripts::ObjRef weapon, std::int32_t count, std::int32_t damage = 0)
{
    namespace T = scripts::Talvan;
    scripts::SetAt(player, T::mao_CollectedWeapons, 0, weapon);
    scripts::Set(player, T::mo_MainWeapon, weapon);
    scripts::SetAt(player, T::mai_WeaponStatA, 0, count);
    scripts::SetAt(player, T::mai_WeaponDamage, 0, damage);
}

} // namespace player_weapon
