// The pages around the demo level as a player meets them, through the real launcher on the gl backend
// offscreen over fixed frames, by scripted input: the pause page over the dimmed level, the save question at
// the save point, the save page and the box that says the save succeeded, the profiles page, the main menu
// the exit leads back to, the load page with the level's save listed, and the game-over page after a death
// in the hazard. Each page, once it has faded in, is compared with its picture under tests/golden/pages/
// (regenerated with -R 'GlCaptures' as docs/developing.md says; TVM_KEEP_CAPTURES=FOLDER keeps every frame
// captured).
#include "tests/pc/main/dump_follower.h"
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/gl_captures.h"
#include "tests/pc/main/level_route_steps.h"
#include "tests/pc/main/menu_closer.h"
#include "tests/pc/main/object_lines.h"
#include "tests/support/draw_journal_reader.h"
#include "tests/support/png_golden.h"
#include "tests/support/png_image.h"

#include "tools/demo/demoactor.h"
#include "tools/demo/demopause.h"
#include "tools/demo/demoroute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace tvm_tools;

namespace level_pages_test
{
// Every tenth frame is captured; a page looked at stays on top for kHeld frames (the gates that answer it
// wait so long), and has faded in kShown frames after it came (its fade takes 60).
constexpr unsigned kEvery = 10, kHeld = 100, kShown = 70;
// A run through the level's whole route on the gl backend takes minutes; under a loaded machine more.
constexpr std::chrono::seconds kRunLimit{840};

// What a run showed: the page on top in each frame ("" for none), the player's line in each frame that has
// one, the draws, and where its frames were captured.
struct PagesRun
{
    std::map<long, std::string> pages;
    std::map<long, DumpedObject> actor;
    std::vector<JournalDraw> draws;
    std::filesystem::path shots;
};

// Called each frame with the player's line: the files to open beside the route's gates.
using Extra = std::function<void(long frame, const DumpedObject& actor, std::vector<std::string>& open)>;

// Runs the game in its folder with the script of the parts and their page gates, the route's gates opened
// from the dump as the play-through rows do, until `enough` says the frames seen suffice or past `last`.
// Null where the gl backend cannot start (the test is then skipped).
std::optional<PagesRun> PlayPages(const GameFolder& game, const std::vector<std::string>& parts,
                                  const std::vector<MenuGate>& gates, unsigned last, const Extra& extra,
                                  const std::function<bool(const PagesRun&, long frame)>& enough)
{
    PagesRun result;
    result.shots = game.Path() / "shots";
    const std::filesystem::path journal = game.Path() / "draws.txt";
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    // A run before in the same folder left its files.
    for (const std::filesystem::path& left : {result.shots, journal, dump})
    {
        std::filesystem::remove_all(left);
    }
    std::set<unsigned> frames;
    for (unsigned frame = kEvery; frame <= last; frame += kEvery)
    {
        frames.insert(frame);
    }
    MenuCloser closer(game, parts, gates);
    const std::unique_ptr<RunningProgram> started =
        StartGlCaptureRun(game, journal, result.shots, frames, "",
                          {{"TVM_OBJECT_DUMP", dump.string()}, {"TVM_INPUT_SCRIPT", closer.Script().string()}});
    if (!started)
    {
        return std::nullopt;
    }
    const std::vector<std::string> names = KeyTexts({kDemoActor, kDemoRouteLever, kDemoRouteDoor});
    LevelRouteSteps steps;
    std::optional<DumpedObject> lever, door;
    const ProgramRun run = FollowTheDump(
        *started, game, dump,
        [&](const DumpFrame& whole)
        {
            const std::string page = PageOf(whole);
            closer.Advance(static_cast<unsigned long>(whole.number), page);
            result.pages[whole.number] = page;
            std::optional<DumpedObject> him;
            for (const std::vector<std::string>& f : whole.lines)
            {
                if (const std::optional<DumpedObject> line = DumpedObjectOf(f, names))
                {
                    (line->key == names[1] ? lever : line->key == names[2] ? door : him) = *line;
                }
            }
            std::vector<std::string> open;
            if (him)
            {
                result.actor[whole.number] = *him;
                if (const char* gate = steps.Next(*him, lever ? &*lever : nullptr, door ? &*door : nullptr))
                {
                    open.push_back(gate);
                }
                extra(whole.number, *him, open);
            }
            for (const std::string& file : open)
            {
                std::ofstream{game.Path() / file};
            }
            return whole.number < static_cast<long>(last) && !enough(result, whole.number);
        },
        kRunLimit);
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    EXPECT_TRUE(closer.Done()) << "the pages never came\n" << closer.Gates() << "\n" << steps.Opened();
    result.draws = ReadDrawJournal(journal);
    for (const auto& shot : std::filesystem::directory_iterator(result.shots))
    {
        KeepCapture(shot.path());
    }
    return result;
}

// The frames of the page's stretches on top, in order: first and last frame of each.
std::vector<std::pair<long, long>> Stretches(const PagesRun& run, const std::string& page)
{
    std::vector<std::pair<long, long>> stretches;
    for (const auto& [frame, shown] : run.pages)
    {
        if (shown != page)
        {
            continue;
        }
        if (stretches.empty() || stretches.back().second != frame - 1)
        {
            stretches.push_back({frame, frame});
        }
        stretches.back().second = frame;
    }
    return stretches;
}

// The captured frame of the page's nth stretch once it has faded in, while it is still on top; 0 for none.
unsigned FadedIn(const PagesRun& run, const std::string& page, std::size_t nth)
{
    const std::vector<std::pair<long, long>> stretches = Stretches(run, page);
    if (nth >= stretches.size())
    {
        return 0;
    }
    const long from = stretches[nth].first + static_cast<long>(kShown);
    const long at = (from + static_cast<long>(kEvery) - 1) / static_cast<long>(kEvery) * static_cast<long>(kEvery);
    return at <= stretches[nth].second ? static_cast<unsigned>(at) : 0;
}

std::optional<PngImage> Shot(const PagesRun& run, unsigned frame)
{
    return ReadPngImage(run.shots / CapturedFrameName(frame));
}

// A rectangle of a picture, right and bottom excluded.
struct Area
{
    unsigned left, top, right, bottom;
};

// The load page's row shows the time its save was made, which differs from run to run: the first row's time
// line, where the page draws it at 800 x 600 (with the pointer, which stands at the chosen row's middle).
constexpr Area kSaveTimeLine{204, 266, 396, 298};

// The page's nth stretch once faded in, compared with its golden picture "pages/<golden>.png" with the area
// to blank, if any, painted black in both (it must hold light text first); the picture.
std::optional<PngImage> ExpectPage(const PagesRun& run, const std::string& page, std::size_t nth,
                                   const std::string& golden, const Area* blank = nullptr)
{
    SCOPED_TRACE(page + " " + std::to_string(nth));
    const unsigned frame = FadedIn(run, page, nth);
    EXPECT_NE(frame, 0u) << "the page never stood faded in";
    std::optional<PngImage> picture = frame ? Shot(run, frame) : std::nullopt;
    EXPECT_TRUE(frame == 0 || picture.has_value()) << CapturedFrameName(frame);
    if (!picture)
    {
        return picture;
    }
    if (blank)
    {
        unsigned light = 0;
        for (unsigned y = blank->top; y < blank->bottom; ++y)
        {
            for (unsigned x = blank->left; x < blank->right; ++x)
            {
                std::uint8_t* rgb = picture->rgb.data() + (std::size_t(y) * picture->width + x) * 3;
                light += rgb[0] > 170 && rgb[1] > 170 && rgb[2] > 170 ? 1 : 0;
                rgb[0] = rgb[1] = rgb[2] = 0;
            }
        }
        EXPECT_GE(light, 30u) << "no text where it is blanked";
    }
    EXPECT_TRUE(MatchesGolden(*picture, "pages/" + golden + ".png")) << CapturedFrameName(frame);
    return picture;
}

// The mean brightness (of red, green and blue) of the picture's left strip, which no page covers.
double LeftStripBrightness(const PngImage& picture)
{
    double sum = 0.0;
    std::size_t count = 0;
    for (unsigned y = 0; y < picture.height; ++y)
    {
        for (unsigned x = 0; x < picture.width / 6; ++x)
        {
            const std::uint8_t* rgb = picture.At(x, y);
            sum += (rgb[0] + rgb[1] + rgb[2]) / 3.0;
            ++count;
        }
    }
    return count ? sum / static_cast<double>(count) : 0.0;
}

// Whether every frame of the page's nth stretch from its fade-in on drew the in-game menu's backdrop.
void ExpectTheBackdrop(const PagesRun& run, const std::string& page, std::size_t nth)
{
    const std::vector<std::pair<long, long>> stretches = Stretches(run, page);
    ASSERT_LT(nth, stretches.size()) << page;
    const std::string size = std::to_string(kDemoBackdropWidth) + "x" + std::to_string(kDemoBackdropHeight) + "#";
    for (long frame = stretches[nth].first + 10; frame <= stretches[nth].second; ++frame)
    {
        const std::vector<JournalDraw> draws = DrawsOfFrame(run.draws, static_cast<unsigned>(frame));
        EXPECT_TRUE(std::any_of(draws.begin(), draws.end(),
                                [&](const JournalDraw& d) { return d.texture.rfind(size, 0) == 0; }))
            << page << ": no backdrop in frame " << frame;
    }
}

// Each gate of a page looked at holds it kHeld frames, then the key's up comes 3 frames after its down.
std::vector<MenuGate> Looked(const char* page, std::size_t presses = 1)
{
    std::vector<MenuGate> gates = {{page, kHeld}, {nullptr, 3}};
    for (std::size_t i = 1; i < presses; ++i)
    {
        gates.insert(gates.end(), {{nullptr, 10}, {nullptr, 3}});
    }
    return gates;
}

std::vector<MenuGate> Join(std::initializer_list<std::vector<MenuGate>> parts)
{
    std::vector<MenuGate> gates;
    for (const std::vector<MenuGate>& part : parts)
    {
        gates.insert(gates.end(), part.begin(), part.end());
    }
    return gates;
}

// A new player's game: from the profile page through "New game" into the level and along its route to the
// save point, where the game pauses under the save question over the dimmed level ("Save the game?" with its
// "Yes" and "No"); "Yes", the save page (its new-save row) and the box that says the save succeeded ("OK")
// give the game back. A second run in the same folder picks the profile: the main menu starts on "Load game"
// now, whose page lists the level's save with its place, its time and the picture of its place, and loads it.
TEST(GlCaptures, TheSaveQuestionTheSavePagesAndTheLoadPageWithTheLevelsSave)
{
    GameFolder game(GameStart::Menu);
    {
        const std::vector<MenuGate> gates =
            Join({kNewGameGates, Looked("P_MessageBox", 2), Looked("P_SaveGame"), Looked("P_MessageBox")});
        const std::optional<PagesRun> run = PlayPages(
            game, {"new_game.txt", "../level_route.input", "save_answers.txt"}, gates, 4500,
            [](long, const DumpedObject&, std::vector<std::string>&) {},
            [](const PagesRun& seen, long frame)
            {
                // The result's box, the second message box, gone a second.
                const std::vector<std::pair<long, long>> boxes = Stretches(seen, "P_MessageBox");
                return boxes.size() >= 2 && frame > boxes[1].second + 60;
            });
        if (!run)
        {
            return;
        }
        // The question and the result's box over the dimmed level, the first message boxes of the run (the
        // menus before the level open none).
        ExpectPage(*run, "P_MessageBox", 0, "save-question");
        ExpectTheBackdrop(*run, "P_MessageBox", 0);
        ExpectPage(*run, "P_SaveGame", 0, "save-page");
        ExpectPage(*run, "P_MessageBox", 1, "save-succeeded");
        ExpectTheBackdrop(*run, "P_MessageBox", 1);
    }
    const std::vector<MenuGate> gates =
        Join({Looked("P_ProfileMenu"), Looked("P_MainMenu"), Looked("P_LoadSavedGame")});
    long levelAt = -1;
    const std::optional<PagesRun> run = PlayPages(
        game, {"load_game.txt"}, gates, 1500, [](long, const DumpedObject&, std::vector<std::string>&) {},
        [&](const PagesRun& seen, long frame)
        {
            levelAt = levelAt < 0 && !seen.actor.empty() ? frame : levelAt;
            return levelAt >= 0 && frame >= levelAt + 60;
        });
    if (!run)
    {
        return;
    }
    ExpectPage(*run, "P_ProfileMenu", 0, "profile-page");
    ExpectPage(*run, "P_MainMenu", 0, "main-menu-with-a-save");
    ExpectPage(*run, "P_LoadSavedGame", 0, "load-page", &kSaveTimeLine);
    EXPECT_GE(levelAt, 0) << "the save never loaded";
}

// In the level (started there): the pause button opens the in-game page over the dimmed level, "Continue"
// gives the game back; along the route he stops in the hazard past the door until it has killed him, and the
// game-over page comes over a black screen with "Retry" chosen and "Quit".
TEST(GlCaptures, ThePausePageOverTheDimmedLevelAndTheGameOverPageAfterADeathInTheHazard)
{
    GameFolder game(GameStart::Level);
    long firstActor = -1;
    bool paused = false, standing = false;
    const std::optional<PagesRun> run = PlayPages(
        game, {"pause_continue.txt", "../level_route.input", "retry_in_the_hazard.txt"},
        Join({Looked("P_InGameMenu"), Looked("P_GameOver")}), 4500,
        [&](long frame, const DumpedObject& a, std::vector<std::string>& open)
        {
            // The pause once the level has long faded in and he runs to the ledge; the stop once he is in the
            // hazard.
            firstActor = firstActor < 0 ? frame : firstActor;
            if (!paused && frame >= firstActor + 300)
            {
                paused = true;
                open.push_back("pause");
            }
            if (!standing && a.y < kDemoRouteHazardBox.at.y + 0.5f)
            {
                standing = true;
                open.push_back("inhazard");
            }
        },
        [](const PagesRun& seen, long frame)
        {
            const std::vector<std::pair<long, long>> over = Stretches(seen, "P_GameOver");
            return !over.empty() && frame > over.front().second + 10;
        });
    if (!run)
    {
        return;
    }
    const std::optional<PngImage> pause = ExpectPage(*run, "P_InGameMenu", 0, "pause");
    ExpectTheBackdrop(*run, "P_InGameMenu", 0);
    // The level under the page: dimmed to less than half of what a frame before the press showed (the page
    // before the in-game one comes with the press).
    const std::vector<std::pair<long, long>> pressed = Stretches(*run, "P_PreInGameMenu");
    ASSERT_FALSE(pressed.empty());
    const unsigned before = static_cast<unsigned>((pressed.front().first - 1) / kEvery * kEvery);
    const std::optional<PngImage> running = Shot(*run, before);
    ASSERT_TRUE(running.has_value()) << CapturedFrameName(before);
    if (pause)
    {
        EXPECT_LT(LeftStripBrightness(*pause), LeftStripBrightness(*running) / 2) << "the level under the pause";
    }
    const std::optional<PngImage> over = ExpectPage(*run, "P_GameOver", 0, "game-over");
    if (over)
    {
        EXPECT_LT(LeftStripBrightness(*over), 1.0) << "the level under the game-over page";
    }
}

} // namespace level_pages_test
