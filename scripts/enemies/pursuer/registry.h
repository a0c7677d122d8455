// The registry table of the pursuer boss scripts.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::pursuer
{

Table Registry();

} // namespace scripts::pursuer
