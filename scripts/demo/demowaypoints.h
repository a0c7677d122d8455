// The demo's waypoint walker and camera probe: the compiled twins of their track functions, which the
// game runs once the script tables are installed (their streamed function files then carry no nodes).
#pragma once

#include "scripts/demo/demowaypoints_model.h"

namespace scripts::DemoWaypoints
{

int bhv_WalkerFrame();
int bhv_CamProbeFrame();

} // namespace scripts::DemoWaypoints
