// The camera's registered functions: start-up and initialisation, the main update and the per-frame tail,
// the message handler and the zone selection.
#pragma once

namespace scripts::Camera
{

int bhv_start();
// Ends by giving track 0 to bhv_messages.
int bhv_init();
int bhv_listener_lost();
int bhv_stop_side_tracks();
int bhv_idle_a();
int bhv_idle_b();
// Runs the frame extras, then the end-of-frame work: one track serves both.
int bhv_frame_tail();
int bhv_main_update();
int bhv_messages();
int bhv_select_zone();

} // namespace scripts::Camera
