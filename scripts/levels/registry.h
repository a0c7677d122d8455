// The registry table of the level scripts.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::levels
{

Table Registry();

} // namespace scripts::levels
