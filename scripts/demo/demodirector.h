// The demo's Director: the compiled twin of its timeline track, which the game runs once the script tables
// are installed (its streamed function file then carries no nodes).
#pragma once

#include "scripts/demo/demodirector_model.h"

namespace scripts::DemoDirector
{

int bhv_Timeline();

} // namespace scripts::DemoDirector
