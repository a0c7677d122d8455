// The second weapon's wear as it strikes, its throw at the target, the weapon taken from a grabbed enemy,
// and the particles where a carried weapon's tip meets a surface.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// A strike of hit kind 1 wears the second weapon (a life-giving one gives 5 life, a life-taking one takes
// 5 while more than 5 are left); broken is 1 when it broke and was let go.
void fn_WearSecondWeapon(ObjRef actor, std::int32_t* broken, std::int32_t hitKind, std::int32_t useSaved);
// Out 1 when a second weapon was thrown: at the attack target's aim point, else at the aim point, else
// along the sight.
void fn_ThrowSecondWeapon(ObjRef actor, std::int32_t* out);
// Out 1 when the target handed over its weapon, which becomes the second weapon.
void fn_TakeEnemyWeapon(ObjRef actor, std::int32_t* out);
// The tip of the weapon of the slot (0 main, 1 second, 2 the slot-2 object) over a surface within half a
// metre: impact particles of its material.
void fn_WeaponHitParticles(ObjRef actor, std::int32_t slot);

} // namespace scripts::Talvan
