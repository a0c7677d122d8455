// The demo's scripted prop: the compiled twins of its two counting functions, which the game runs once
// the script tables are installed (its streamed function files then carry no nodes).
#pragma once

#include "scripts/demo/demoprop_model.h"

namespace scripts::DemoProp
{

int bhv_CountFrame();
int bhv_CountInit();

} // namespace scripts::DemoProp
