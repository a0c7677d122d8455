// The CrowMaster's choice by the slope of the ground under it.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

// onFlat unless its ground contact leans more than 0.1 off the vertical.
void fni_SelectByGroundNormal(ObjRef actor, std::int32_t* out, std::int32_t onFlat, std::int32_t onSlope);

} // namespace scripts::CrowMaster
