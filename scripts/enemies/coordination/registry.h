// The registry table of the enemy coordination scripts.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::coordination
{

Table Registry();

} // namespace scripts::coordination
