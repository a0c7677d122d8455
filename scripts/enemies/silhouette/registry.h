// The registry table of the Silhouette scripts.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::silhouette
{

Table Registry();

} // namespace scripts::silhouette
