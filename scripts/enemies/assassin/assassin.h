// stand-in: the Assassin model is not built yet. Its weapon is the object word at byte 112 of the block it
// is given.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Assassin
{

void fno_GetWeapon(ObjRef object, ObjRef* out);

} // namespace scripts::Assassin
