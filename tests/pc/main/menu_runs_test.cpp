// Black-box runs of the game whose menu packages are missing or damaged: the first menu page the demo
// universe asks for needs the main-menu package, and a package that cannot be read ends the game with its
// designed error.
#include "tests/pc/main/game_folder.h"

#include "tools/demo/demomenus.h"
#include "tools/menu/menuwriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        GameFolder game;
        game.Write(kPackage, row.document);
        ExpectPackageRefused(game);
    }
}
} // namespace

TEST(MenuRuns, AMainMenuPackageThatIsNotADocumentEndsTheGameWithError302)
{
    const std::string main = tvm_tools::kDemoMenuMain;
    ExpectEachRefused({{"cut inside a tag", tvm_tools::WriteMenuDocument(main + "cut 200\n")},
                       {"not XML", "this is no layout document\n"}});
}

TEST(MenuRuns, AMainMenuPackageOutsideTheFormatEndsTheGameWithError302)
{
    const std::string main = tvm_tools::kDemoMenuMain;
    ExpectEachRefused(
        {{"a MOVIE layer", tvm_tools::WriteMenuDocument(main + "layer MOVIE Clip\n")},
         {"FRAMERATE 0", tvm_tools::WriteMenuDocument(main + "area PAGE P_Still 0\n")},
         {"an unknown event",
          tvm_tools::WriteMenuDocument(main + "layer BUTTONINST Odd\nunchecked\non Wiggle PopPage\n")}});
}

TEST(MenuRuns, AMissingMainMenuPackageEndsTheGameWithError302)
{
    GameFolder game;
    game.Remove(kPackage);
    ExpectPackageRefused(game);
}
