// The registry table of the Assassin.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::assassin
{

Table Registry();

} // namespace scripts::assassin
