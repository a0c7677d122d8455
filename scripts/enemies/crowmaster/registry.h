// The registry table of the CrowMaster scripts.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::crowmaster
{

Table Registry();

} // namespace scripts::crowmaster
