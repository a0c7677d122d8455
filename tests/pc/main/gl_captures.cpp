#include "tests/pc/main/gl_captures.h"

#include "tests/pc/main/game_folder.h"
#include "tests/support/draw_journal_reader.h"
#include "tests/support/png_golden.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <regex>
#include <thread>

void CheckGlCaptures(const std::string& prefix, std::span<const unsigned> frames, unsigned lastFrame)
{
    GameFolder game;
    game.Write("Hardware.INI", std::regex_replace(game.Read("Hardware.INI"), std::regex("Resolutions=[^\r\n]*"),
                                                  "Resolutions=800,600,32"));
    // The journal only tells how far the run has come.
    const std::filesystem::path journal = game.Path() / "draws.txt";
    const std::filesystem::path shots = game.Path() / "shots";
    std::filesystem::create_directories(shots);
    std::string list;
    for (const unsigned frame : frames)
    {
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    }
    // No display: the frames are presented offscreen.
    RunningProgram launcher(game.Path(), game.Launch(true, {}, {{"TVM_BACKEND", "gl"},
                                                                {"DISPLAY", ""},
                                                                {"WAYLAND_DISPLAY", ""},
                                                                {"LSAN_OPTIONS", TVM_LSAN_SUPPRESSIONS},
                                                                {"TVM_DRAW_JOURNAL", journal.string()},
                                                                {"TVM_FIXED_FRAME", "1"},
                                                                {"TVM_CAPTURE_FRAMES", list + ":" + shots.string()}}));
    if (!game.WaitUntilRunning(launcher))
    {
        const ProgramRun run = launcher.Finish();
        if (run.err.find("TVM_BACKEND=\"gl\" is not a backend") != std::string::npos)
        {
            GTEST_SKIP() << "no OpenGL 3.3 core context through EGL here";
        }
        FAIL() << run.err;
    }
    JournalFollower follower(journal);
    for (int i = 0; i < 15000 && launcher.Running() && follower.LastFrame() <= lastFrame; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    // A first run finds no default profile: those two lines are the only errors.
    std::string log = game.Read("TVM.LOG");
    for (const char* firstRun : {"[Error] PCHD_LoadProfileFile() - Unable to open the profile file\n",
                                 "[Error] Error while loading the default profile\n"})
    {
        const std::size_t at = log.find(firstRun);
        ASSERT_NE(at, std::string::npos) << firstRun;
        log.erase(at, std::strlen(firstRun));
    }
    EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
    for (const unsigned frame : frames)
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame%04u.png", frame);
        const std::optional<PngImage> picture = ReadPngImage(shots / name);
        ASSERT_TRUE(picture.has_value()) << name;
        EXPECT_EQ(picture->width, 800u);
        EXPECT_EQ(picture->height, 600u);
        EXPECT_TRUE(MatchesGolden(*picture, prefix + name)) << name;
    }
}
