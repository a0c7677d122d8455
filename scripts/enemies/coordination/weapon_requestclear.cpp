/*
 * Passes the weapon and the forget flag straight on to the main-hold clear.
 */
#include "scripts/enemies/coordination/weapon_requestclear.h"

#include "scripts/enemies/coordination/weapon.h"

namespace scripts::Enemies
{

void fn_RequestC_Clear(ObjRef weapon, std::int32_t forgetHolder)
{
    Weapon::fn_MainHold_Clear(weapon, forgetHolder);
}

} // namespace scripts::Enemies
