// stand-in: the enemies' weapon holders are not built yet. The procedure logs its call in the player
// stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Enemies
{

// The holder carries the object at its attachment point.
void fn_Holder_AttachAt(ObjRef holder, ObjRef object);

} // namespace scripts::Enemies
