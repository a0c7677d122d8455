// The demo's FX Director: the compiled twin of its timeline track, which the game runs once the script
// tables are installed (its streamed function file then carries no nodes).
#pragma once

#include "scripts/demo/demofxdirector_model.h"

namespace scripts::DemoFxDirector
{

int bhv_Timeline();

} // namespace scripts::DemoFxDirector
