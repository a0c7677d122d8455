// The demo's Stagehand: the compiled twin of its timeline track, which the game runs once the script
// tables are installed (its streamed function file then carries no nodes).
#pragma once

#include "scripts/demo/demostagehand_model.h"

namespace scripts::DemoStagehand
{

int bhv_Timeline();

} // namespace scripts::DemoStagehand
