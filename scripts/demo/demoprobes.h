// The demo's Probe and Trigger: the compiled twins of their track functions, which the game runs once the
// script tables are installed (their streamed function files then carry no nodes).
#pragma once

#include "scripts/demo/demoprobes_model.h"

namespace scripts::DemoProbes
{

int bhv_ProbeFrame();
int bhv_TriggerFrame();

} // namespace scripts::DemoProbes
