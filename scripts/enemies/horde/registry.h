// The registry table of the Horde scripts.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::horde
{

Table Registry();

} // namespace scripts::horde
