// The boss model's copy of the reset of the last hurt's description.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Sivrena
{

void fn_Hurt_Clear(ObjRef actor);

} // namespace scripts::Sivrena
