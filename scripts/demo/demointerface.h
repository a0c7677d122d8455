// The demo's interface cube: the compiled twin of its track, which the game runs once the script tables
// are installed (its streamed function file then carries no nodes).
#pragma once

#include "scripts/demo/demointerface_model.h"

namespace scripts::DemoInterface
{

int bhv_Track();

} // namespace scripts::DemoInterface
