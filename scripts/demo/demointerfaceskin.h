// The demo's interface skin: its track 0.
#pragma once

#include "scripts/demo/demointerfaceskin_model.h"

namespace scripts::DemoInterfaceSkin
{

// Every frame: the in-game interface's effect, when it exists, draws with the carrier's list of frames.
int bhv_Frame();

} // namespace scripts::DemoInterfaceSkin
