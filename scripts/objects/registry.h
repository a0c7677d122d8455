// The registry table of the interactive-object scripts.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::objects
{

Table Registry();

} // namespace scripts::objects
