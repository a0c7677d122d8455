// The slot index a loose weapon offers the actor it is given to: the value of its grip hold (A) or of its
// main hold (B) while that hold is taken, else -1. Any other object offers -1.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies
{

void fni_GetActiveValue(ObjRef object, std::int32_t* out);
void fni_GetActiveValueB(ObjRef object, std::int32_t* out);

} // namespace scripts::Enemies
