// Captured frames of the real game: the game through its launcher on the gl backend offscreen (EGL) with
// fixed 1/60 s frames, at the smallest window the settings accept (800 x 600, written into the run
// folder's "Hardware.INI"), ended by SIGTERM once past its last frame.
#pragma once

#include "tests/pc/main/game_folder.h"
#include "tests/support/png_image.h"

#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The frames a timeline of the demo claims, and why (for the failure messages).
struct CapturedTimeline
{
    std::string name;
    std::span<const unsigned> frames;
};

// Runs the game once for all the timelines, beginning in the demo room, saving their frames, and checks the
// run: status 0, no "[Error]" line but the first run's two about the missing default profile, and each
// timeline's frames against the goldens
// "game/frameNNNN.png" (relative to tests/golden/). Skips the test where the gl backend cannot start.
void CheckGlCaptures(std::span<const CapturedTimeline> timelines, unsigned lastFrame);

// Makes the game in the folder open the smallest window the settings accept, 800 x 600 (the page's 640 x 480
// scaled by 1.25).
void UseTheSmallestWindow(const GameFolder& game);

// Starts the game in the folder (made 800 x 600 first) on the gl backend offscreen with fixed frames and the
// scripted input, its draw journal written to `journal` and the frames listed saved as "frameNNNN.png" under
// `shots`; `more` adds to its environment (an input script, the object dump). Null, with the test skipped,
// where the gl backend cannot start, and with a failure where the game ended otherwise.
std::unique_ptr<RunningProgram> StartGlCaptureRun(const GameFolder& game, const std::filesystem::path& journal,
                                                  const std::filesystem::path& shots, const std::set<unsigned>& frames,
                                                  const std::string& input,
                                                  const std::vector<std::pair<std::string, std::string>>& more = {});
// "frameNNNN.png".
std::string CapturedFrameName(unsigned frame);
// Copies a captured frame into the folder that TVM_KEEP_CAPTURES names (made when missing), if it is set.
void KeepCapture(const std::filesystem::path& shot);

// The pixels of the demo player's orange figure in a captured frame: how many, where they lie on average and
// the rectangle they fill (inclusive; meaningless without pixels).
struct FigurePixels
{
    std::size_t count = 0;
    double x = 0.0, y = 0.0;
    unsigned left = 0, top = 0, right = 0, bottom = 0;
};
FigurePixels PlayersFigure(const PngImage& picture);
