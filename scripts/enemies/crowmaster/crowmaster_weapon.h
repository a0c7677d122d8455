// The CrowMaster's weapon: let go and dropped, its look shown and faded, and the actors its active weapon
// touches, each sent one hurt per attack.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

// The slot's weapon (index -1 is slot 0) detached and forgotten; out is that weapon, 0 for an empty slot.
void fn_WeaponSlot_Release(ObjRef actor, ObjRef* out, std::int32_t index);
// The slot's weapon falls where the CrowMaster stands; nothing for index -1.
void fn_Weapon_Drop(ObjRef actor, std::int32_t index);
void fn_Weapon_ShowVisual(ObjRef actor);
// Over the fade timer's last half second the weapon's element rises (look 1) or falls (look 2); a falling
// look that has run out ends.
void fn_Weapon_FadeUpdate(ObjRef actor);
// The actors along the weapon's blade this frame: out 1 when any object lies there.
void fn_Attack_HitActors(ObjRef actor, std::int32_t* out, ObjRef weapon);
void fn_Attack_SendHurt(ObjRef actor, ObjRef victim);

} // namespace scripts::CrowMaster
