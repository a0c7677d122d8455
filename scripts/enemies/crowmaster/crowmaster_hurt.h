// The CrowMaster's copies of the side a hit came from and of the reset of the last hurt's description.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

void fni_GetHurtSide(ObjRef actor, std::int32_t* out);
void fn_Hurt_Clear(ObjRef actor);

} // namespace scripts::CrowMaster
