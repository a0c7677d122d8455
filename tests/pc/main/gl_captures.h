// Captured frames of the real game: the game through its launcher on the gl backend offscreen (EGL) with
// fixed 1/60 s frames, at the smallest window the settings accept (800 x 600, written into the run
// folder's "Hardware.INI"), ended by SIGTERM once past its last frame.
#pragma once

#include <span>
#include <string>

// Runs the game, saving the frames, and checks the run: status 0, no "[Error]" line but the first run's
// two about the missing default profile, and each frame against the golden `prefix` + "frameNNNN.png"
// (relative to tests/golden/). Skips the test where the gl backend cannot start.
void CheckGlCaptures(const std::string& prefix, std::span<const unsigned> frames, unsigned lastFrame);
