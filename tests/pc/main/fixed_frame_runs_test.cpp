// Black-box runs over fixed frames whose input waits for gates that a reader of the dump opens: the game
// asks for each due gate and holds the frame until the reader has caught up, so a run is the same frame for
// frame whether the reader keeps up with the game or lags behind it, as on a loaded machine.
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/menu_closer.h"
#include "tests/pc/main/object_lines.h"

#include "scripts/camera/mainmenu_model.h"
#include "tools/demo/demoactor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace fixed_frame_runs_test
{
// The first frame from which two runs' dumps differ (pages, objects listed, the kept objects' lines), up to
// the last frame both read; 0 when none does.
long FirstDifference(const MenuRunFrames& a, const MenuRunFrames& b)
{
    const auto at = [](const auto& map, long frame)
    {
        const auto found = map.find(frame);
        return found == map.end() ? typename std::decay_t<decltype(map)>::mapped_type{} : found->second;
    };
    for (long frame = 1; frame <= std::min(a.last, b.last); ++frame)
    {
        if (at(a.page, frame) != at(b.page, frame) || at(a.objects, frame) != at(b.objects, frame) ||
            at(a.lines, frame) != at(b.lines, frame))
        {
            return frame;
        }
    }
    return 0;
}

// The first run of a new player through the profile page, the main menu and "New game" into the level, until
// the player has been in it for two seconds, read with a pause of `lag` after each frame.
MenuRunFrames NewGame(std::chrono::milliseconds lag)
{
    GameFolder game(GameStart::Menu);
    MenuCloser closer(game, "new_game.txt", kNewGameGates);
    const std::string actor = KeyText(tvm_tools::kDemoActor);
    long in = -1;
    const MenuRunFrames frames = RunThroughTheMenus(
        game, closer,
        [&](const MenuRunFrames& seen)
        {
            std::this_thread::sleep_for(lag);
            const auto listed = seen.objects.find(seen.last);
            in = in < 0 && listed != seen.objects.end() && listed->second.count(actor) ? seen.last : in;
            return in >= 0 && seen.last >= in + 120;
        },
        {actor, KeyText(scripts::MainMenu::kObjectKey)});
    EXPECT_TRUE(closer.Done()) << closer.Gates();
    EXPECT_GE(in, 0) << "the level never came";
    return frames;
}

TEST(FixedFrameRuns, ARunThroughTheMenusIsTheSameFrameForFrameWhetherItsReaderKeepsUpOrLags)
{
    const MenuRunFrames keeping = NewGame(std::chrono::milliseconds(0));
    const MenuRunFrames lagging = NewGame(std::chrono::milliseconds(30));
    ASSERT_FALSE(keeping.page.empty());
    EXPECT_EQ(FirstDifference(keeping, lagging), 0) << "frames read: " << keeping.last << " and " << lagging.last;
}

} // namespace fixed_frame_runs_test
