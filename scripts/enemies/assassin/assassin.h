// The weapon word of a block: the object word at byte 112 of the block it is given (on an Assassin its
// weapon, on a weapon its damage word).
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Assassin
{

void fno_GetWeapon(ObjRef object, ObjRef* out);

} // namespace scripts::Assassin
