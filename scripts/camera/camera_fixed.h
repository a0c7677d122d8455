// The camera held where it stands: the fixed behaviour records its placement every frame, the resume
// behaviour records it once and hands track 2 back to the mode's behaviour.
#pragma once

namespace scripts::Camera
{

// Registered behaviours (track 2).
int bhv_mode_fixed();
int bhv_resume_mode();

} // namespace scripts::Camera
