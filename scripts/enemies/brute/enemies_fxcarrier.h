// stand-in: the effect carriers are not built yet. Their detach and reference removal log their calls in
// the player stand-ins' log (talvan_calllog.h) while a test records, and do nothing else.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Enemies_FXCarrier
{

void fn_Detach(ObjRef carrier);
void fn_Reference_Remove(ObjRef carrier, ObjRef object);

} // namespace scripts::Enemies_FXCarrier
