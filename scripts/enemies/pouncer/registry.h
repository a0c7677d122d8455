// The registry table of the Pouncer.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::pouncer
{

Table Registry();

} // namespace scripts::pouncer
