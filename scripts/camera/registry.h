// The registry table of the camera scripts.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::camera
{

Table Registry();

} // namespace scripts::camera
