// The procedures of the enemy coordination scripts that other models call.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::coordination
{

Surface SurfaceTable();

} // namespace scripts::coordination
