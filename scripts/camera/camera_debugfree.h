// The fly camera for level inspection: the pad's sticks turn and move it, buttons raise, lower and roll it,
// change its speed and bring it back beside the target.
#pragma once

namespace scripts::Camera
{

// Registered behaviour (track 2).
int bhv_mode_debug_free();

} // namespace scripts::Camera
