// The demo's Tracer: its two tracks.
#pragma once

#include "scripts/demo/demotracer_model.h"

namespace scripts::DemoTracer
{

// Adds 1 to "frames".
int bhv_Count();
// Waits a second, then traces "frames" under world 0; again and again.
int bhv_Trace();

} // namespace scripts::DemoTracer
