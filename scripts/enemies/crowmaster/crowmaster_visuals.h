// The CrowMaster's hit visuals: the glow of its attached objects.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

// The slot (-1: every one) glows (1) or fades out (2).
void fn_FX_Element_SetState(ObjRef actor, std::int32_t slot, std::int32_t state);

} // namespace scripts::CrowMaster
