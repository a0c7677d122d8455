// The demo room's bodies: the compiled twins of their initialisation functions, which the game runs once
// the script tables are installed (their streamed function files then carry no nodes).
#pragma once

#include "scripts/demo/demobody_model.h"

namespace scripts::DemoBody
{

int bhv_CrateInit();
int bhv_BallInit();

} // namespace scripts::DemoBody
