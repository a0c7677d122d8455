// The demo level past its first ten seconds under the gl backend, offscreen: the route's pad input played
// with its gates opened from the object dump, as the play-through rows do, and frames captured on the way.
#include "tests/pc/main/dump_follower.h"
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/gl_captures.h"
#include "tests/pc/main/level_route_steps.h"
#include "tests/pc/main/menu_closer.h"
#include "tests/pc/main/object_lines.h"
#include "tests/support/png_golden.h"
#include "tests/support/png_image.h"

#include "tools/demo/demoactor.h"
#include "tools/demo/demoroute.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace tvm_tools;

namespace level_captures_test
{
// From the hall's floor beyond the ledge, where he turns to the run wall, every sixth frame: up the wall,
// to the lever's arm and round it, west along the hall's end and through the doorway into the hazard.
constexpr unsigned kFirstFrame = 564, kLastFrame = 1104, kEvery = 6;
// Compared with their pictures (tests/golden/level/): at the top of his run up the wall (636), pushing the
// lever round (780), walking west along the hall's end to the doorway (966), the hazard's hurt tinting the
// picture (1068) and the camera under the raised door as it follows him through the doorway (1104).
const std::set<unsigned> kGoldens = {636, 780, 966, 1068, 1104};

// The pad's route from the start through the doorway, on the gl backend with the frames captured; in every
// captured frame in the hall beyond the ledge the camera shows his whole figure, inside the picture's edges
// (up the run wall the run-wall zone's camera once saw only his arm at the picture's left edge).
TEST(GlCaptures, TheLevelsHallBeyondTheLedgeShowsThePlayerWholeUpTheWallAtTheLeverAndThroughTheDoorway)
{
    GameFolder game(GameStart::Level);
    const std::filesystem::path journal = game.Path() / "draws.txt";
    const std::filesystem::path shots = game.Path() / "shots";
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    std::set<unsigned> frames;
    for (unsigned frame = kFirstFrame; frame <= kLastFrame; frame += kEvery)
    {
        frames.insert(frame);
    }
    MenuCloser closer(game, std::vector<std::string>{"../level_route.input"}, {});
    const std::unique_ptr<RunningProgram> started =
        StartGlCaptureRun(game, journal, shots, frames, "",
                          {{"TVM_OBJECT_DUMP", dump.string()}, {"TVM_INPUT_SCRIPT", closer.Script().string()}});
    if (!started)
    {
        return;
    }
    const std::vector<std::string> names = KeyTexts({kDemoActor, kDemoRouteLever, kDemoRouteDoor});
    LevelRouteSteps steps;
    std::map<long long, DumpedObject> actor;
    std::optional<DumpedObject> lever, door;
    const ProgramRun run = FollowTheDump(
        *started, game, dump,
        [&](const DumpFrame& whole)
        {
            closer.Advance(static_cast<unsigned long>(whole.number), PageOf(whole));
            std::optional<DumpedObject> him;
            for (const std::vector<std::string>& f : whole.lines)
            {
                const std::optional<DumpedObject> line = DumpedObjectOf(f, names);
                if (!line)
                {
                    continue;
                }
                (line->key == names[1] ? lever : line->key == names[2] ? door : him) = *line;
            }
            if (him)
            {
                actor[whole.number] = *him;
                if (const char* gate = steps.Next(*him, lever ? &*lever : nullptr, door ? &*door : nullptr))
                {
                    std::ofstream{game.Path() / gate};
                }
            }
            return whole.number <= static_cast<long>(kLastFrame) + 30;
        });
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    SCOPED_TRACE(steps.Opened());
    for (const unsigned frame : frames)
    {
        const std::string name = CapturedFrameName(frame);
        const std::optional<PngImage> picture = ReadPngImage(shots / name);
        ASSERT_TRUE(picture.has_value()) << name;
        KeepCapture(shots / name);
        if (kGoldens.count(frame) != 0)
        {
            EXPECT_TRUE(MatchesGolden(*picture, "level/" + name)) << name;
        }
        const auto a = actor.find(frame);
        ASSERT_NE(a, actor.end()) << name << ": no line of the player";
        if (a->second.y > kDemoRouteLedgeBack || a->second.y < kDemoRouteHallEnd)
        {
            continue;
        }
        const FigurePixels figure = PlayersFigure(*picture);
        EXPECT_GE(figure.count, 2000u) << name << ": the player's figure in view";
        EXPECT_TRUE(figure.left > 0 && figure.top > 0 && figure.right + 1 < picture->width &&
                    figure.bottom + 1 < picture->height)
            << name << ": his figure cut by the picture's edge, from " << figure.left << "," << figure.top << " to "
            << figure.right << "," << figure.bottom;
    }
}

} // namespace level_captures_test
