// The registry table of the Brute scripts.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::brute
{

Table Registry();

} // namespace scripts::brute
