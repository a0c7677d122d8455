// Morvek's and its tentacles' copies of the enemies' hit list: the victims of a running attack, each sent
// its hurt.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Morvek
{

void fn_Hurt_History_Add(ObjRef actor, ObjRef victim);

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{

void fn_Hurt_History_Add(ObjRef actor, ObjRef victim);

} // namespace scripts::Morvek_Tentacule
