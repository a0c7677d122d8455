// The registry table of the boss fights' scripts.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::boss_fights
{

Table Registry();

} // namespace scripts::boss_fights
