// stand-in: which of the weapon's variables takes the channel it hangs on is not settled, and nothing reads
// it back. The setter logs its call in the player stand-ins' log (talvan_calllog.h) under
// "Enemies::fn_Weapon_SetChannel" and changes nothing.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies
{

// Tells the weapon the channel of its holder's shape that it hangs on.
void fn_Weapon_SetChannel(ObjRef weapon, std::int32_t channel);

} // namespace scripts::Enemies
