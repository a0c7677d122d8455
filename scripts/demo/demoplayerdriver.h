// The demo's player driver: the compiled functions of its track and start event.
#pragma once

#include "scripts/demo/demoplayerdriver_model.h"

namespace scripts::DemoPlayerDriver
{

int bhv_Frame();
int bhv_Start();

} // namespace scripts::DemoPlayerDriver
