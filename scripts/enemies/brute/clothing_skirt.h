// The skirt: a cloth object that knows its owner and lets the owner forget it when it goes.
#pragma once

#include "scripts/enemies/brute/clothing_skirt_model.h"
#include "scripts/kit/objref.h"

namespace scripts::Clothing_Skirt
{

int bhv_Release();
// The owner kept; an empty one is reported and kept all the same.
void fn_Setup(ObjRef skirt, ObjRef owner);

} // namespace scripts::Clothing_Skirt
