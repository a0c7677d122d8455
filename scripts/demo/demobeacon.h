// The demo's sound beacon: the compiled function of its track.
#pragma once

#include "scripts/demo/demobeacon_model.h"

namespace scripts::DemoBeacon
{

int bhv_Frame();

} // namespace scripts::DemoBeacon
