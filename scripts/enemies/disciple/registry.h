// The registry table of the Disciple scripts.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::disciple
{

Table Registry();

} // namespace scripts::disciple
