// The demo's Joiner: its track 0.
#pragma once

#include "scripts/demo/demojoiner_model.h"

namespace scripts::DemoJoiner
{

// Until the joiner has asked: when the universe's combat-manager flag is set, the demo actor joins the
// combat manager as allied type 2, once (a refusal is not asked again).
int bhv_Frame();

} // namespace scripts::DemoJoiner
