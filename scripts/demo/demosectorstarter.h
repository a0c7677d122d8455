// The demo's sector starter: its track 0.
#pragma once

#include "scripts/demo/demosectorstarter_model.h"

namespace scripts::DemoSectorStarter
{

// Until it has handed him over: once the sector manager and the main actor exist, the actor joins the
// manager's watched actors, once.
int bhv_Frame();

} // namespace scripts::DemoSectorStarter
