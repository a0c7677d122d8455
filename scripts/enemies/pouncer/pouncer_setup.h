// The combat manager's set-ups and orders for a Pouncer: its spawner, its weapons made from templates and
// held on its hand, its attack switch and the weapon handed over.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Pouncer
{

// Sets (flag not 0) or clears the attack bit of the action flags.
void fn_ActorInfo_ToggleAttack(ObjRef actor, std::int32_t flag);
void fno_GetWeapon(ObjRef actor, ObjRef* out);
// The spawner is stored as given, an empty one too.
void fn_Setup_Spawner(ObjRef actor, ObjRef spawner);
// A weapon made from the template once, moved to the main world and held on channel 17, and a second one
// from the model's own template beside it; the Pouncer holds the grip of both.
void fn_Setup_Weapon(ObjRef actor, ObjRef weaponTemplate);

} // namespace scripts::Pouncer
