// The demo's effects drawn for real: one run of the game on the gl backend offscreen, its captured frames
// compared with committed pictures, each timeline claiming the frames that show its states. The run begins
// in the demo room, with no menu over it; the frames keep the times they had when menus covered the world until
// about frame 175 (every frame but the first from frame 200). The player's start-up holds the
// picture black for 2 s and fades it in over the next 2, so frames up to 240 show the world darkened.
#include "tests/pc/main/gl_captures.h"

#include "tests/support/draw_journal_reader.h"
#include "tools/video/demovideos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <set>
#include <thread>

namespace gl_captures_test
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
// The glows and overlays (the effects cube's glow and burst, the Title's grid and snapshot), all with the
// snapshot at full strength (from frame 131 to 419). The layered glow stands just behind the path of the
// shuttling "Lamp", seen from the view at the origin, near the lamp's turn at x = -2. The lamp, a unit cube
// moving about 0.03 units a frame, covers the glow's point while its centre lies within about half a unit
// of it: from frame 216 to 264, either side of the turn. Hidden, the glow fades out in 0.2 s (12
// frames), so it is gone from about frame 228 (the second explosion's flash lights the view until about
// frame 250): frame 255 shows the lamp in front and no glow, 9 frames before the lamp uncovers it. In
// frame 300 the lamp is near x = -4, away from the glow, which shows.
constexpr unsigned kGlowsAndOverlays[] = {255, 300};
constexpr unsigned kLastFrame = 450;

// The frames are regenerated with TVM_UPDATE_GOLDENS=1 (docs/developing.md) when the demo's scene changes.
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

// The start-up videos show: with the demo's videos in the folder, the game's start plays them (each frame a
// flat colour of its own) on the screen, so some captured frame of the first ten seconds is far from black:
// its average over every pixel and channel above 80 of 255 (the profile page that follows stays below 40).
TEST(GlCaptures, TheStartUpVideosFramesShowOnTheScreen)
{
    GameFolder game(GameStart::Menu);
    videow::WriteDemoVideos(game.Path());
    const std::filesystem::path journal = game.Path() / "journal.txt";
    const std::filesystem::path shots = game.Path() / "shots";
    std::set<unsigned> frames;
    for (unsigned frame = 30; frame <= 600; frame += 30)
    {
        frames.insert(frame);
    }
    const std::unique_ptr<RunningProgram> started = StartGlCaptureRun(game, journal, shots, frames, "");
    if (!started)
    {
        return;
    }
    JournalFollower follower(journal);
    for (int i = 0; i < 30000 && started->Running() && follower.LastFrame() <= *frames.rbegin(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    started->Signal(SIGTERM);
    const ProgramRun run = started->Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    double brightest = 0.0;
    unsigned at = 0;
    for (const unsigned frame : frames)
    {
        const std::optional<PngImage> picture = ReadPngImage(shots / CapturedFrameName(frame));
        if (!picture || picture->rgb.empty())
        {
            continue;
        }
        double sum = 0.0;
        for (const std::uint8_t channel : picture->rgb)
        {
            sum += channel;
        }
        const double mean = sum / static_cast<double>(picture->rgb.size());
        at = mean > brightest ? frame : at;
        brightest = std::max(brightest, mean);
    }
    EXPECT_GT(brightest, 80.0) << "the brightest frame captured, " << at << ", is all but black";
}

} // namespace gl_captures_test
