// The demo's Dancer: the compiled twin of its track, which the game runs once the script tables are
// installed (its streamed function file then carries no nodes).
#pragma once

#include "scripts/demo/demodancer_model.h"

namespace scripts::DemoDancer
{

int bhv_Frame();

} // namespace scripts::DemoDancer
