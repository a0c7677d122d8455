// The demo's Clock: the compiled twin of its track, which the game runs once the script tables are
// installed (its streamed function file then carries no nodes).
#pragma once

#include "scripts/demo/democlock_model.h"

namespace scripts::DemoClock
{

int bhv_Frame();

} // namespace scripts::DemoClock
