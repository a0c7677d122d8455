// Black-box starts that must be refused, or must say why a device is missing: an engine archive cut short,
// a backend or sound output that does not exist or cannot start, two games in one game folder, no sound
// driver. A refused start leaves no crash marker, so the next start asks no safe-mode question.
#include "scripts/camera/universe_model.h"
#include "tests/pc/main/game_folder.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/ai/aiwriter.h"
#include "tools/archive/bigwriter.h"
#include "tools/demo/demodata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>
#include <string>

namespace start_refusal_runs_test
{
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}

// The place of the key's item among the archive's plain items.
std::size_t ItemIndexOf(const tvm_tools::BigArchive& archive, std::uint32_t key)
{
    for (const auto& block : archive.fatBlocks)
    {
        for (const tvm_tools::FatEntry& entry : block)
        {
            if (entry.key == key && entry.target.kind == tvm_tools::TargetKind::Item)
            {
                return entry.target.index;
            }
        }
    }
    throw std::out_of_range("no such item");
}

tvm_tools::BigItem& ItemOf(tvm_tools::BigArchive& archive, std::uint32_t key)
{
    return archive.items.at(ItemIndexOf(archive, key));
}

// Where the universe's instance file starts in the demo's engine archive.
std::size_t UniverseDataPosition()
{
    const tvm_tools::BigArchive archive = tvm_tools::DemoEngineArchive();
    return tvm_tools::LayOutBig(archive).ItemData(ItemIndexOf(archive, tvm_tools::kDemoUniverseKey));
}

// A normal start after a refused one: no question, and a normal end.
void ExpectACleanNextStart(const GameFolder& game)
{
    RunningProgram launcher(game.Path(), game.Launch(true));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    EXPECT_TRUE(run.dialogs.empty());
}

// An interrupted copy: the universe the first frame loads is not all there. Start-up stops with "an archive
// cannot be read", and the log says so. Cut at 5 % and half of the archive, and inside the universe's file.
TEST(AdverseRuns, ACutEngineArchiveStopsStartUp)
{
    const std::size_t insideTheUniverse = UniverseDataPosition() + 2;
    for (const int percent : {5, 50, -1})
    {
        SCOPED_TRACE(testing::Message() << "cut at " << percent << " % (-1: inside the universe's file)");
        GameFolder game;
        std::string archive = game.Read("Talvan.bf");
        ASSERT_LT(insideTheUniverse, archive.size());
        archive.resize(percent < 0 ? insideTheUniverse : archive.size() * percent / 100);
        game.Write("Talvan.bf", archive);
        const ProgramRun run = RunProgramInFolder(game.Path(), game.Launch(true));
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, 301 & 0xFF) << run.err;
        EXPECT_EQ(game.ErrorFileCode(), 301u);
        const std::string log = game.Read("TVM.LOG");
        EXPECT_EQ(Count(log, "[Fatal] APP_Init() - Unable to read the universe 0x"), 1u) << log;
        EXPECT_FALSE(game.Exists("TalvanSM"));
        EXPECT_TRUE(run.dialogs.empty());
    }
}

// A mistyped backend or sound output, or a gl backend with neither a display nor EGL: refused with the
// reason before the crash marker is made.
TEST(AdverseRuns, ABackendOrSoundOutputThatCannotBeHadIsRefusedBeforeTheMarker)
{
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> environment;
        std::string said;
    };
    const Case cases[] = {
        {{{"TVM_BACKEND", "vulkan"}}, "TVM_BACKEND=\"vulkan\" is not a backend (available: headless, gl)"},
        {{{"TVM_BACKEND", "GL"}}, "TVM_BACKEND=\"GL\" is not a backend (available: headless, gl)"},
        {{{"TVM_BACKEND", "gl"},
          {"DISPLAY", ""},
          {"WAYLAND_DISPLAY", ""},
          {"SDL_VIDEODRIVER", "x11"},
          {"__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent.json"}},
         "TVM_BACKEND=\"gl\" cannot start: no display ("},
        {{{"TVM_AUDIO", "nosuch"}}, "TVM_AUDIO=\"nosuch\" is not an audio output (available: null, sdl)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.said);
        GameFolder game;
        const ProgramRun run = RunProgramInFolder(game.Path(), game.Launch(true, {}, c.environment));
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, 1000 & 0xFF) << run.err;
        EXPECT_EQ(game.ErrorFileCode(), 1000u);
        EXPECT_NE(run.err.find("Talvan of Meravo: " + c.said), std::string::npos) << run.err;
        EXPECT_NE(game.Read("TVM.LOG").find("[Fatal] APP_Init() - " + c.said), std::string::npos);
        EXPECT_FALSE(game.Exists("TalvanSM"));
        ExpectACleanNextStart(game);
    }
}

// A damaged set: the universe model's variables item holds no bytes, and its instance has variables of its
// own. The model is left a variables record without a block, which the instance's variables merge into at
// the first world load; the game runs and ends normally.
TEST(AdverseRuns, AUniverseWhoseVariablesFileIsEmptyStillRuns)
{
    const scripts::ModelDescription& model = scripts::Universe::kModel;
    constexpr std::uint32_t kOwnVariables = scripts::kOwnKeyFirst + 0xF0F0;
    GameFolder game;
    tvm_tools::BigArchive archive = tvm_tools::DemoEngineArchive();
    ItemOf(archive, model.variablesKey).bytes.clear();
    ItemOf(archive, tvm_tools::kDemoUniverseKey).bytes = tvm_tools::WriteAiInstanceFile(model.key, kOwnVariables);
    const tvm_tools::AiVariablesFile own = tvm_tools::AiOwnVariablesFromDescription(model, {{"Univ_Difficulty", 2}});
    tvm_tools::BigItem ownItem;
    ownItem.bytes = tvm_tools::LayOutAiVariables(own, tvm_tools::AiLayout::Full).bytes;
    archive.fatBlocks.back().push_back(
        {kOwnVariables, tvm_tools::ItemTarget(static_cast<std::uint32_t>(archive.items.size()))});
    archive.items.push_back(ownItem);
    const std::vector<std::uint8_t> bytes = tvm_tools::LayOutBig(archive).bytes;
    game.Write("Talvan.bf", std::string(bytes.begin(), bytes.end()));
    RunningProgram launcher(game.Path(), game.Launch(true));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    // A beat comes after frames ran, the first of which loads the universe.
    game.ResetBeat();
    const bool beat = game.WaitForBeat(launcher);
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(beat);
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    EXPECT_FALSE(game.Exists("TalvanSM"));
}

// The single-instance mutex lives in the runtime folder: a second game in the same game folder with a
// runtime folder of its own is refused all the same, and leaves the first game's files alone.
TEST(AdverseRuns, TwoGamesInOneGameFolderWithTheirOwnRuntimeFolders)
{
    GameFolder game;
    RunningProgram first(game.Path(), game.Launch(true));
    ASSERT_TRUE(game.WaitUntilRunning(first));
    const std::optional<std::string> log = game.LogAfterBanners();
    ASSERT_TRUE(log);

    TempDir otherRuntime;
    const ProgramRun second =
        RunProgramInFolder(game.Path(), game.Launch(true, {}, {{"TVM_RUNTIME_DIR", otherRuntime.Path().string()}}));
    EXPECT_TRUE(second.exited);
    EXPECT_EQ(second.status, 100) << second.err;
    ASSERT_EQ(second.dialogs.size(), 1u);
    EXPECT_EQ(second.dialogs[0].text, "The game is already running");
    EXPECT_TRUE(game.Exists("TalvanSM"));
    EXPECT_EQ(game.LogAfterBanners(), log);

    first.Signal(SIGTERM);
    const ProgramRun run = first.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    EXPECT_FALSE(game.Exists("TalvanSM"));
    EXPECT_FALSE(game.Exists("TVMError.DAT"));
    EXPECT_EQ(game.LogAfterBanners(), log);
}

// No sound driver: the sound library's box stays as it is, and the cause is said on stderr and in the log.
TEST(AdverseRuns, ASoundOutputThatCannotOpenSaysWhy)
{
    GameFolder game;
    // With a display, SDL2's audio start reaches the desktop bus, whose allocations stay to the end.
    RunningProgram launcher(
        game.Path(),
        game.Launch(true, {},
                    {{"TVM_AUDIO", "sdl"}, {"SDL_AUDIODRIVER", "nosuch"}, {"LSAN_OPTIONS", TVM_LSAN_SUPPRESSIONS}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    EXPECT_NE(run.err.find("Talvan of Meravo: no sound output: SDL's audio cannot start: "), std::string::npos)
        << run.err;
    EXPECT_NE(game.Read("TVM.LOG").find("[Error] DirectSoundCreate8() - No sound output: SDL's audio cannot "
                                        "start: "),
              std::string::npos);
    ASSERT_FALSE(run.dialogs.empty());
    EXPECT_TRUE(std::all_of(run.dialogs.begin(), run.dialogs.end(),
                            [](const PLAT_DialogRecord& box)
                            { return box.caption == "Cannot initialize Sound Driver"; }));
}

} // namespace start_refusal_runs_test
