// Captured frames of the real game: the game through its launcher on the gl backend offscreen (EGL) with
// fixed 1/60 s frames, at the smallest window the settings accept (800 x 600, written into the run
// folder's "Hardware.INI"), ended by SIGTERM once past its last frame. The menus the demo opens at the start
// cover the world until scripted input closes them, about frame 175; the frames after that show the world.
#pragma once

#include <span>
#include <string>

// The frames a timeline of the demo claims, and why (for the failure messages).
struct CapturedTimeline
{
    std::string name;
    std::span<const unsigned> frames;
};

// Runs the game once for all the timelines, saving their frames, and checks the run: status 0, no
// "[Error]" line but the first run's two about the missing default profile, the profile typed into the
// menus written (the scripted input reached the game), and each timeline's frames against the goldens
// "game/frameNNNN.png" (relative to tests/golden/). Skips the test where the gl backend cannot start.
void CheckGlCaptures(std::span<const CapturedTimeline> timelines, unsigned lastFrame);
