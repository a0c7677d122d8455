// stand-in: the loose weapon's owner, its taking by an actor, its wear per hit, the actors' weapon tables and their
// requests from holders are not built yet. The owner is the one the weapon was last given (none at first); the weapon
// picked is the one a test set (0 at first); each call logs in the player stand-ins' log (talvan_calllog.h) while a
// test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Weapon
{

void fn_SetOwner(ObjRef weapon, ObjRef owner);
void fni_GetOwner(ObjRef weapon, ObjRef* out);
// The weapon is taken in hand by its owner.
void fn_Action_Take(ObjRef weapon);
// The wear one hit costs the weapon (what a test set; 0 at first).
void fni_GetWearPerHit(ObjRef weapon, std::int32_t* out);

} // namespace scripts::Weapon

namespace scripts::Enemies
{

// An object of the actor's weapon table for the column and row.
void fno_PickWeapon(ObjRef actor, ObjRef* out, std::int32_t column, std::int32_t row);
// The answer of fno_PickWeapon from now on.
void SetPickedWeapon(ObjRef weapon);
// The actor is handed the holder under the table entry (b, a).
void fn_RequestFromHolder(ObjRef actor, std::int32_t a, std::int32_t b, ObjRef holder);

} // namespace scripts::Enemies
