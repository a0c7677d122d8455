// Black-box runs of the game whose menu packages are missing or damaged: the first menu page the demo
// universe asks for needs the main-menu package, and a package that cannot be read ends the game with its
// designed error.
#include "tests/pc/main/game_folder.h"

#include "tools/demo/demomenus.h"
#include "tools/menu/menuwriter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const kPackage = "Menu/TVM5MainMenu.ZKM";

void ExpectPackageRefused(const GameFolder& game)
{
    const ProgramRun run = RunProgramInFolder(game.Path(), game.Launch(true));
    EXPECT_TRUE(run.exited) << run.err;
    EXPECT_EQ(302 & 0xFF, run.status) << run.err;
    EXPECT_EQ(game.ErrorFileCode(), 302u);
    const std::string log = game.Read("TVM.LOG");
    EXPECT_NE(std::string::npos,
              log.find("[Error] ZelMenu_Manager::GetPackage() - Unable to load package 'TVM5MainMenu.ZKM'\n"))
        << log;
    EXPECT_FALSE(game.Exists("Crash.log"));
}
} // namespace

TEST(MenuRuns, AMissingMainMenuPackageEndsTheGameWithError302)
{
    GameFolder game;
    game.Remove(kPackage);
    ExpectPackageRefused(game);
}

TEST(MenuRuns, ADamagedMainMenuPackageEndsTheGameWithError302)
{
    struct Row
    {
        const char* what;
        std::string document;
    };
    const std::string main = tvm_tools::kDemoMenuMain;
    const Row rows[] = {
        {"cut inside a tag", tvm_tools::WriteMenuDocument(main + "cut 200\n")},
        {"a MOVIE layer", tvm_tools::WriteMenuDocument(main + "layer MOVIE Clip\n")},
        {"FRAMERATE 0", tvm_tools::WriteMenuDocument(main + "area PAGE P_Still 0\n")},
        {"an unknown event",
         tvm_tools::WriteMenuDocument(main + "layer BUTTONINST Odd\nunchecked\non Wiggle PopPage\n")},
        {"not XML", "this is no layout document\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        GameFolder game;
        game.Write(kPackage, row.document);
        ExpectPackageRefused(game);
    }
}
