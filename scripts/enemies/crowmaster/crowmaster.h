// stand-in: the CrowMaster model is not built yet. Dropping its reference to an object and letting its
// skirt go log it in the player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::CrowMaster
{

void fn_Reference_RemoveFromActor(ObjRef crowMaster, ObjRef object);
// The skirt forgotten when it is the CrowMaster's own.
void fn_Clothing_Release(ObjRef crowMaster, ObjRef skirt);

} // namespace scripts::CrowMaster
