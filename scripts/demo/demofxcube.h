// The demo's effects cube: the compiled twin of its explosion track, which the game runs once the script
// tables are installed (its streamed function file then carries no nodes).
#pragma once

#include "scripts/demo/demofxcube_model.h"

namespace scripts::DemoFxCube
{

int bhv_Explode();

} // namespace scripts::DemoFxCube
