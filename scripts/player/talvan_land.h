// The end of a fall on the ground: the landing by the strength of the impact, and the landings in the middle
// of air attacks.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// The impact's effects, the warning to the enemies, then by strength: a deadly fall (8.75 or more), a hard
// landing (6.25 or more: a roll with the stick forward, else the hurt), or a landing on foot, in the fight
// or, after a jump, the landing behaviour.
void fn_Land(ObjRef actor, std::int32_t fromJump, float strength);
// Handled 1 when the air attack playing ended the landing (in the fight or with a plunge attack's blow).
void fn_LandFromAttack(ObjRef actor, std::int32_t* handled);

} // namespace scripts::Talvan
