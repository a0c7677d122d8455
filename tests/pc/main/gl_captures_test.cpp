// The demo's effects drawn for real: one run of the game on the gl backend offscreen, its captured frames
// compared with committed pictures, each timeline claiming the frames that show its states. The menus the
// demo opens at the start cover the world from about frame 33 until scripted input closes them, about
// frame 175, and the frames of a page change are not repeatable, so every frame but the first lies after
// the close (from frame 200); states that end before it are not captured.
#include "tests/pc/main/gl_captures.h"

#include <gtest/gtest.h>

namespace
{
// The screen effects (the FX Director): the black start (frame 1, before any page shows); the mask open
// with its corner marks and the warp held (frame 200, in the warp's 2 s to 4 s); the iris half closed
// (frame 435, 0.25 s into its 0.5 s close from 7 s). The fade half way out (frame 60) ends in frame 90,
// under the menus.
constexpr unsigned kScreenEffects[] = {1, 200, 435};
// The world effects (the effects cube and the prop): an explosion every 3 s from frame 1. The second one,
// set off in frame 181, early in its flight (frame 200) and half way through its second (frame 210, as
// frame 30 was for the first); the rigs alone between explosions (frame 280, as frame 100 was).
constexpr unsigned kWorldEffects[] = {200, 210, 280};
// The interface (the interface cube): every level full and the minimap's block mask toggled in frame 180
// (frame 200). The levels rise every 4 s; the first rise and its flash run under the menus, so the second
// (from frame 241) gives the levels at a quarter (frame 270) and the bar's flash at its peak, 0.5 s after
// its restart in frame 300 (frame 330).
constexpr unsigned kInterface[] = {200, 270, 330};
// The glows and overlays (the effects cube's glow and burst, the Title's grid and snapshot): the snapshot at
// full strength (from frame 131 to 419) with the layered glow shown (frame 300). The prop's path (a 2-unit
// square about (11, 1, 0), behind the view at the origin) never passes in front of the glow, so no frame
// shows it faded out.
constexpr unsigned kGlowsAndOverlays[] = {300};
constexpr unsigned kLastFrame = 450;
} // namespace

// The frames are regenerated with TVM_UPDATE_GOLDENS=1 (README) when the demo's scene changes.
TEST(GlCaptures, EachTimelinesFramesOverTheWorldMatchTheirPictures)
{
    const CapturedTimeline timelines[] = {
        {"screen effects", kScreenEffects},
        {"world effects", kWorldEffects},
        {"interface", kInterface},
        {"glows and overlays", kGlowsAndOverlays},
    };
    CheckGlCaptures(timelines, kLastFrame);
}
