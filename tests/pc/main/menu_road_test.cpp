// Black-box runs of the road into the level as the game has it: the start list's page builder holds a black
// screen and asks for the main menu's world list, whose title scene opens the first page; the player's
// "New game" goes through the main menu's and the Global's map change to the New-game list, whose world sends the
// game on to the route's list.
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/menu_closer.h"

#include "scripts/camera/mainmenu_model.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demomenuworld.h"
#include "tools/demo/demoroute.h"
#include "tools/demo/startworld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace menu_road_test
{
std::string KeyText(std::uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", key);
    return text;
}

// The first frame after `from` whose dump lists the key (or, with `without`, lists objects but not that
// key); -1 when none.
long FirstWith(const MenuRunFrames& frames, const std::string& key, long from = 0, bool without = false)
{
    for (const auto& [frame, keys] : frames.objects)
    {
        if (frame > from && (keys.count(key) != 0) != without)
        {
            return frame;
        }
    }
    return -1;
}

// The pages that stood on top, in the order they first came up.
std::vector<std::string> PagesInOrder(const MenuRunFrames& frames)
{
    std::vector<std::string> pages;
    for (const auto& [frame, page] : frames.page)
    {
        if (pages.empty() || pages.back() != page)
        {
            pages.push_back(page);
        }
    }
    return pages;
}

// Whether the profile folder holds a profile of the name, in any letter case (a typed capital may reach
// the field as a small letter on a slow run).
bool ProfileMade(const GameFolder& game, const std::string& name)
{
    for (const auto& entry : std::filesystem::directory_iterator(game.Path() / "TVMSBProfiles"))
    {
        std::string folder = entry.path().filename().string();
        std::transform(folder.begin(), folder.end(), folder.begin(), [](unsigned char c) { return std::tolower(c); });
        if (folder == name && std::filesystem::exists(entry.path() / "Profile.DAT"))
        {
            return true;
        }
    }
    return false;
}

// The first run of a new player: the start list's black screen, then the title world, whose main menu opens
// the profile page; the name and RETURN make the profile and bring the main menu up, RETURN takes "New
// game", RETURN "Normal"; the main menu's map change (a half-second fade) loads the New-game list, whose
// world sends the game on to the route's list, and no page stands open in the level.
TEST(MenuRoad, NewGameLeadsFromTheProfilePageThroughTheMainMenuIntoTheLevel)
{
    GameFolder game(GameStart::Menu);
    MenuCloser closer(game, "new_game.txt", kNewGameGates);
    const std::string menu = KeyText(scripts::MainMenu::kObjectKey);
    const auto levelIn = [&](const MenuRunFrames& seen)
    {
        const long title = FirstWith(seen, menu);
        return title < 0 ? -1 : FirstWith(seen, menu, title, true);
    };
    const MenuRunFrames frames = RunThroughTheMenus(game, closer,
                                                    [&](const MenuRunFrames& seen)
                                                    {
                                                        const long in = levelIn(seen);
                                                        return in >= 0 && seen.last > in + 120;
                                                    });
    SCOPED_TRACE(closer.Gates());
    ASSERT_TRUE(closer.Done()) << "the pages never came up";
    EXPECT_TRUE(ProfileMade(game, "ann"));
    // The start list, the main menu's, the New-game list's world, then the route's, each once.
    std::vector<std::uint32_t> worlds = {tvm_tools::kDemoMenuStartWorld, tvm_tools::kDemoTitleWorld,
                                         tvm_tools::kDemoNewGameWorld};
    for (const std::uint32_t world : tvm_tools::DemoLevelWorlds())
    {
        worlds.push_back(world);
    }
    EXPECT_EQ(LoadedWorlds(frames.err), worlds);
    EXPECT_EQ(PagesInOrder(frames), (std::vector<std::string>{"P_CreateProfile", "P_MainMenu", "P_StartNewGame"}));

    // The main menu runs in the title world until the map change; the level's objects come after it, and
    // the title's object never again.
    const long title = FirstWith(frames, menu);
    ASSERT_GE(title, 0) << "no main menu";
    ASSERT_FALSE(frames.page.empty());
    EXPECT_GE(frames.page.begin()->first, title) << "a page before the title scene";
    const long in = levelIn(frames);
    ASSERT_GT(in, title) << "the level never loaded";
    EXPECT_GT(in, frames.page.rbegin()->first) << "the level came before the last page closed";
    EXPECT_EQ(FirstWith(frames, menu, in), -1) << "the title's main menu in the level";
    for (long frame = in; frame <= frames.last; ++frame)
    {
        EXPECT_EQ(frames.page.count(frame), 0u) << "a page open in the level at frame " << frame;
    }
}

// A player who reads the menus a while and then plays a second game: "Normal" taken after the difficulty page
// has stood 40 s (the game's clock long past the fall timeout's 15 s), then, from the level, the pause page's
// "MainMenu" and "Yes", "New game" and "Normal" again. Each time the New-game world sends the game on to the
// level, he lands there (an action other than the falls 44 and 433), and no game-over page comes.
TEST(MenuRoad, ALateNewGameAndASecondOneEachReachTheLevelWhereThePlayerLands)
{
    GameFolder game(GameStart::Menu);
    std::vector<MenuGate> gates = kNewGameGates;
    gates[5].frames = 40 * 60;
    const std::vector<MenuGate> quit = {
        {"P_InGameMenu", 63}, {nullptr, 150},     {nullptr, 3}, {"P_MessageBox", 63},   {nullptr, 3}, {nullptr, 3},
        {nullptr, 3},         {"P_MainMenu", 63}, {nullptr, 3}, {"P_StartNewGame", 63}, {nullptr, 3}};
    gates.insert(gates.end(), quit.begin(), quit.end());
    MenuCloser closer(game, std::vector<std::string>{"new_game.txt", "quit_and_new_game.txt"}, gates);
    const std::string menu = KeyText(scripts::MainMenu::kObjectKey);
    const std::string actor = KeyText(tvm_tools::kDemoActor);
    const std::string door = KeyText(tvm_tools::kDemoRouteDoor);
    // Per stint in the level: the frame it began in, its game time, and the frame he first stood in.
    struct Stint
    {
        long in = -1;
        long long milliseconds = 0;
        long landed = -1;
    };
    std::vector<Stint> stints;
    bool inTitle = false, gameOver = false, paused = false;
    const MenuRunFrames frames = RunThroughTheMenus(
        game, closer,
        [&](const MenuRunFrames& seen)
        {
            const auto page = seen.page.find(seen.last);
            gameOver = gameOver || (page != seen.page.end() && page->second == "P_GameOver");
            const auto listed = seen.objects.find(seen.last);
            if (gameOver || listed == seen.objects.end())
            {
                return gameOver;
            }
            if (listed->second.count(menu) != 0)
            {
                inTitle = true;
                return false;
            }
            const std::optional<DumpedObject> a = LineOf(seen, seen.last, actor);
            if (inTitle && listed->second.count(door) != 0 && a)
            {
                inTitle = false;
                stints.push_back({seen.last, a->milliseconds});
            }
            if (stints.empty() || !a)
            {
                return false;
            }
            Stint& stint = stints.back();
            if (stint.landed < 0 && a->action >= 0 && a->action != 44 && a->action != 433)
            {
                stint.landed = seen.last;
            }
            // Two seconds after he first stood in the first stint the game is paused for the main menu.
            if (stints.size() == 1 && stint.landed >= 0 && !paused && seen.last >= stint.landed + 120)
            {
                std::ofstream{game.Path() / "pause"};
                paused = true;
            }
            return stints.size() == 2 && stint.landed >= 0 && seen.last >= stint.landed + 120;
        },
        {actor});
    SCOPED_TRACE(closer.Gates());
    EXPECT_FALSE(gameOver) << "a game-over page came, frame " << frames.last;
    ASSERT_EQ(stints.size(), 2u) << "the level was not reached twice";
    EXPECT_GE(stints[0].milliseconds, 40000) << "the first new game began before 40 s of game time";
    for (const Stint& stint : stints)
    {
        EXPECT_GE(stint.landed, stint.in) << "he never stood in the level entered in frame " << stint.in;
    }
    EXPECT_TRUE(closer.Done());
}

} // namespace menu_road_test
