// The registry table of the demo world's own models, installed after every subsystem's table.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::demo
{

Table Registry();

} // namespace scripts::demo
