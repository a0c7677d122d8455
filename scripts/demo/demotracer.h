// The demo's Tracer: its two tracks and its start event.
#pragma once

#include "scripts/demo/demotracer_model.h"

namespace scripts::DemoTracer
{

// Adds 1 to "frames".
int bhv_Count();
// Waits a second, then traces "frames" under world 0; again and again.
int bhv_Trace();
// Once ("asked" set after it): menu message 4 with value 0.
int bhv_Menu();

} // namespace scripts::DemoTracer
