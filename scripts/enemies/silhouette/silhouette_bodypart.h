// The Silhouette's answer to both of the combat manager's vector queries: the position of its head channel.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

namespace scripts::Silhouette
{

void fnv_GetBodyPartPosition(ObjRef actor, MATH_Vector* out);

} // namespace scripts::Silhouette
