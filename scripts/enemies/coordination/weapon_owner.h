// stand-in: the loose weapon's owner and its taking by an actor are not built yet. The owner is the one the
// weapon was last given (none at first); each call logs in the player stand-ins' log (talvan_calllog.h)
// while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Weapon
{

void fn_SetOwner(ObjRef weapon, ObjRef owner);
void fni_GetOwner(ObjRef weapon, ObjRef* out);
// The weapon is taken in hand by its owner.
void fn_Action_Take(ObjRef weapon);

} // namespace scripts::Weapon

namespace scripts::Enemies
{

// The weapon's third request word cleared (the value given).
void fn_RequestC_Clear(ObjRef object, std::int32_t value);

} // namespace scripts::Enemies
