// The CrowMaster's copy of the enemies' hit list: the victims of its running attack, each sent its hurt.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::CrowMaster
{

void fn_Hurt_History_Add(ObjRef actor, ObjRef victim);

} // namespace scripts::CrowMaster
