// Black-box runs of the game's menus: the first page the demo universe asks for, played by typed input
// and keys, and menu packages that are missing or damaged, which end the game with its designed error.
#include "tests/pc/main/game_folder.h"

#include "tools/demo/demomenus.h"
#include "tools/menu/menuwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace menu_runs_test
{
const char* const kPackage = "Menu/TVM5MainMenu.ZKM";

// The game ends with 302 and the line naming the package (a file name under "Menu/").
void ExpectPackageRefused(const GameFolder& game, const std::string& package = "TVM5MainMenu.ZKM")
{
    const ProgramRun run = RunProgramInFolder(game.Path(), game.Launch(true));
    EXPECT_TRUE(run.exited) << run.err;
    EXPECT_EQ(302 & 0xFF, run.status) << run.err;
    EXPECT_EQ(game.ErrorFileCode(), 302u);
    const std::string log = game.Read("TVM.LOG");
    EXPECT_NE(std::string::npos,
              log.find("[Error] ZelMenu_Manager::GetPackage() - Unable to load package '" + package + "'\n"))
        << log;
    EXPECT_FALSE(game.Exists("Crash.log"));
}

struct Damage
{
    const char* what;
    std::string document;
};

void ExpectEachRefused(const std::vector<Damage>& rows)
{
    for (const Damage& row : rows)
    {
        SCOPED_TRACE(row.what);
        GameFolder game(GameStart::Menu);
        game.Write(kPackage, row.document);
        ExpectPackageRefused(game);
    }
}

TEST(MenuRuns, AMainMenuPackageThatIsNotADocumentEndsTheGameWithError302)
{
    const std::string main = tvm_tools::kDemoMenuMain;
    ExpectEachRefused({{"cut inside a tag", tvm_tools::WriteMenuDocument(main + "cut 200\n")},
                       {"not XML", "this is no layout document\n"}});
}

TEST(MenuRuns, AMainMenuPackageOutsideTheFormatEndsTheGameWithError302)
{
    const std::string main = tvm_tools::kDemoMenuMain;
    ExpectEachRefused({{"a MOVIE layer", tvm_tools::WriteMenuDocument(main + "layer MOVIE Clip\n")},
                       {"FRAMERATE 0", tvm_tools::WriteMenuDocument(main + "area PAGE P_Still 0\n")},
                       {"an unknown event",
                        tvm_tools::WriteMenuDocument(main + "layer BUTTONINST Odd\nunchecked\non Wiggle PopPage\n")}});
}

TEST(MenuRuns, AMissingMainMenuPackageEndsTheGameWithError302)
{
    GameFolder game(GameStart::Menu);
    game.Remove(kPackage);
    ExpectPackageRefused(game);
}

TEST(MenuRuns, MENUS43_AMissingCommonOrInGamePackageEndsTheGameWithError302)
{
    for (const char* package : {"TVM5Common.ZKM", "TVM5InGameMenu.ZKM"})
    {
        SCOPED_TRACE(package);
        GameFolder game(GameStart::Menu);
        game.Remove(std::string("Menu/") + package);
        ExpectPackageRefused(game, package);
    }
}

// A box of the 640 x 480 page and where the journal shows it: 800 x 600 pixels, corners half a pixel up
// and left (the renderer's pixel-centre rule).
struct PageBox
{
    float left, top, right, bottom;
};

bool DrawnAt(const JournalDraw& draw, const PageBox& box)
{
    if (draw.vertices.size() != 6)
        return false;
    auto near = [](float a, float page) { return std::abs(a - (page * 1.25f - 0.5f)) < 0.3f; };
    float left = draw.vertices[0].x, right = left, top = draw.vertices[0].y, bottom = top;
    for (const JournalVertex& v : draw.vertices)
    {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
    }
    return near(left, box.left) && near(right, box.right) && near(top, box.top) && near(bottom, box.bottom);
}

bool Opaque(const JournalDraw& draw)
{
    return std::all_of(draw.vertices.begin(), draw.vertices.end(),
                       [](const JournalVertex& v) { return v.colour >> 24 == 0xFF; });
}

// Quads of the menu font's texture inside the box.
unsigned GlyphsInside(const std::vector<JournalDraw>& frame, const std::string& font, const PageBox& box)
{
    unsigned glyphs = 0;
    for (const JournalDraw& draw : frame)
    {
        if (draw.texture != font || draw.vertices.size() != 6)
            continue;
        glyphs += std::all_of(draw.vertices.begin(), draw.vertices.end(),
                              [&](const JournalVertex& v)
                              {
                                  return v.x >= box.left * 1.25f - 0.5f && v.x <= box.right * 1.25f &&
                                         v.y >= box.top * 1.25f - 0.5f && v.y <= box.bottom * 1.25f;
                              });
    }
    return glyphs;
}

// The profile page of the demo packages: the name field's frame, and the Create and Back buttons' frames (a
// selected button keeps its frame's place, tinted).
constexpr PageBox kField{170, 200, 470, 236};
constexpr PageBox kCreate{240, 280, 400, 310};
constexpr PageBox kBack{240, 330, 400, 360};

// The SELECTED tint: 255, 200, 80 at full alpha, halved as every menu colour is (white is 7f7f7f).
bool Tinted(const JournalDraw& draw)
{
    return !draw.vertices.empty() &&
           std::all_of(draw.vertices.begin(), draw.vertices.end(),
                       [](const JournalVertex& v)
                       {
                           const int channels[4] = {int(v.colour >> 24), int(v.colour >> 16 & 0xFF),
                                                    int(v.colour >> 8 & 0xFF), int(v.colour & 0xFF)};
                           const int expected[4] = {0xFF, 0x7F, 0x64, 0x28};
                           for (int c = 0; c < 4; ++c)
                               if (std::abs(channels[c] - expected[c]) > 1)
                                   return false;
                           return true;
                       });
}

// Polls the journal until a frame after `after` passes the check (false when the game ended first or
// the safety limit passed); its number in *found.
bool WaitForFrame(RunningProgram& game, const std::filesystem::path& journal, unsigned after,
                  const std::function<bool(const std::vector<JournalDraw>&)>& check, unsigned* found)
{
    JournalFollower follower(journal);
    std::vector<JournalDraw> draws;
    unsigned checked = after;
    for (int i = 0; i < 15000 && game.Running(); ++i)
    {
        for (JournalDraw& draw : follower.NewDraws())
        {
            draws.push_back(std::move(draw));
        }
        const unsigned last = draws.empty() ? 0 : draws.back().frame;
        // The last frame may still be being written.
        for (; checked + 1 < last; ++checked)
            if (check(DrawsOfFrame(draws, checked + 1)))
            {
                *found = checked + 1;
                return true;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(MenuRuns, TheProfilePageTakesTypedTextAndDownMovesItsHighlight)
{
    GameFolder game(GameStart::Menu);
    const std::filesystem::path journal = game.Path() / "draws.txt";
    const std::filesystem::path pageSeen = game.Path() / "page seen";
    const std::filesystem::path textSeen = game.Path() / "text seen";
    // The input waits for the test: it types once the page is seen, and presses Down once the text is.
    RunningProgram launcher(game.Path(), game.Launch(true, {},
                                                     {{"TVM_DRAW_JOURNAL", journal.string()},
                                                      {"TVM_FIXED_FRAME", "1"},
                                                      {"TVM_INPUT", "wait " + pageSeen.string() + "; type Ann; wait " +
                                                                        textSeen.string() + "; key press DOWN"}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));

    // The page faded in: its field and both buttons at their boxes, opaque.
    std::string font;
    unsigned shown = 0;
    const bool pageShown = WaitForFrame(
        launcher, journal, 0,
        [&](const std::vector<JournalDraw>& frame)
        {
            int found = 0;
            for (const JournalDraw& draw : frame)
                found += Opaque(draw) && (DrawnAt(draw, kField) || DrawnAt(draw, kCreate) || DrawnAt(draw, kBack));
            return found == 3;
        },
        &shown);
    std::ofstream(pageSeen.string()).flush();
    const std::vector<JournalDraw> page = DrawsOfFrame(ReadDrawJournal(journal), shown);
    // The menu font is the texture of the button labels' glyphs.
    for (const JournalDraw& draw : page)
        if (draw.vertices.size() == 6 && draw.vertices[0].y > kCreate.top * 1.25f &&
            draw.vertices[0].y < kCreate.bottom * 1.25f && !DrawnAt(draw, kCreate))
            font = draw.texture;
    EXPECT_TRUE(pageShown);
    EXPECT_FALSE(font.empty());
    EXPECT_EQ(GlyphsInside(page, font, kField), 0u) << "the field starts empty";

    // "Ann" typed: three glyphs of the menu font inside the field.
    unsigned typed = 0;
    const bool textShown = WaitForFrame(
        launcher, journal, shown,
        [&](const std::vector<JournalDraw>& frame) { return GlyphsInside(frame, font, kField) == 3; }, &typed);
    std::ofstream(textSeen.string()).flush();
    EXPECT_TRUE(textShown);

    // Down: the focus leaves the field for Create, whose SELECTED look tints its frame in place.
    unsigned selected = 0;
    const bool moved = WaitForFrame(
        launcher, journal, typed,
        [](const std::vector<JournalDraw>& frame)
        {
            return std::any_of(frame.begin(), frame.end(),
                               [](const JournalDraw& draw) { return DrawnAt(draw, kCreate) && Tinted(draw); });
        },
        &selected);
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    ASSERT_TRUE(moved);
    const std::vector<JournalDraw> after = DrawsOfFrame(ReadDrawJournal(journal), selected);
    for (const JournalDraw& draw : after)
    {
        if (DrawnAt(draw, kCreate))
        {
            EXPECT_TRUE(Tinted(draw)) << "the unselected frame is gone";
        }
    }
    EXPECT_EQ(GlyphsInside(after, font, kField), 3u) << "the text stays";
    // A first run reports only that no default profile is on disk yet.
    std::string log = game.Read("TVM.LOG");
    for (const char* firstRun : {"[Error] PCHD_LoadProfileFile() - Unable to open the profile file\n",
                                 "[Error] Error while loading the default profile\n"})
        if (const std::size_t at = log.find(firstRun); at != std::string::npos)
            log.erase(at, std::string(firstRun).size());
    EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
}

} // namespace menu_runs_test
