// The demo's player start: the compiled function of its start event.
#pragma once

#include "scripts/demo/demoplayerstart_model.h"

namespace scripts::DemoPlayerStart
{

int bhv_Start();
int bhv_SwitchInputOn();

} // namespace scripts::DemoPlayerStart
