/*
 * Runs the game offscreen on the gl backend and compares the frames it saves with stored pictures.
 * StartGlCaptureRun prepares the folder and passes everything to the game through environment
 * variables; the game then writes a draw journal and the chosen pictures. The caller follows the
 * journal to learn when the run is far enough, sends SIGTERM, and reads the pictures only after
 * the program has finished. The file names tie the steps together, since captures and goldens are
 * both looked up by frame number. A separate helper measures the player's figure in a picture.
 */
#include "tests/pc/main/gl_captures.h"

#include "tests/pc/main/game_folder.h"
#include "tests/support/draw_journal_reader.h"
#include "tests/support/png_golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <thread>

// Four digits at least: frame 200 gives "frame0200.png". A larger number simply gets longer, and
// the 32 bytes hold the longest 32-bit one.
std::string CapturedFrameName(unsigned frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame%04u.png", frame);
    return name;
}

void KeepCapture(const std::filesystem::path& shot)
{
    const char* keep = std::getenv("TVM_KEEP_CAPTURES");
    if (keep == nullptr)
        return;
    std::filesystem::create_directories(keep);
    // Only the file name is kept, so a capture of the same frame from another run replaces this
    // one.
    std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                               std::filesystem::copy_options::overwrite_existing);
}

void UseTheSmallestWindow(const GameFolder& game)
{
    // The pattern stops before the line break, so the line ending and the other lines stay as they
    // are: "Resolutions=800,600,32,1024,768,32" becomes "Resolutions=800,600,32". Without such a
    // line the file is written back unchanged.
    game.Write("Hardware.INI", std::regex_replace(game.Read("Hardware.INI"), std::regex("Resolutions=[^\r\n]*"),
                                                  "Resolutions=800,600,32"));
}

std::unique_ptr<RunningProgram> StartGlCaptureRun(const GameFolder& game, const std::filesystem::path& journal,
                                                  const std::filesystem::path& shots, const std::set<unsigned>& frames,
                                                  const std::string& input,
                                                  const std::vector<std::pair<std::string, std::string>>& more)
{
    UseTheSmallestWindow(game);
    std::filesystem::create_directories(shots);
    // The frame numbers in rising order, as the set keeps them: {1, 200, 435} gives "1,200,435". A
    // colon and the folder for the pictures follow it in TVM_CAPTURE_FRAMES.
    std::string list;
    for (const unsigned frame : frames)
    {
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    }
    // No display, and SDL's offscreen video driver picked (it shows nothing): the frames are presented
    // offscreen and the input is the scripted one. The null sound output, since a machine without a sound
    // device would log that it has none.
    std::vector<std::pair<std::string, std::string>> environment = {
        {"TVM_BACKEND", "gl"},
        {"TVM_AUDIO", "null"},
        {"DISPLAY", ""},
        {"WAYLAND_DISPLAY", ""},
        {"SDL_VIDEODRIVER", "offscreen"},
        {"LSAN_OPTIONS", TVM_LSAN_SUPPRESSIONS},
        {"TVM_DRAW_JOURNAL", journal.string()},
        {"TVM_FIXED_FRAME", "1"},
        {"TVM_INPUT", input},
        {"TVM_CAPTURE_FRAMES", list + ":" + shots.string()}};
    environment.insert(environment.end(), more.begin(), more.end());
    auto launcher = std::make_unique<RunningProgram>(game.Path(), game.Launch(true, {}, environment));
    if (!game.WaitUntilRunning(*launcher))
    {
        // The program ended before its start-up was complete. Its error output tells a machine
        // without a usable gl backend, which skips the test, from any other early end, which fails
        // it.
        const ProgramRun run = launcher->Finish();
        if (run.err.find("TVM_BACKEND=\"gl\" is not a backend") != std::string::npos)
        {
            // Skips the calling test (the macro returns from the lambda only).
            [] { GTEST_SKIP() << "no OpenGL 3.3 core context through EGL here"; }();
        }
        else
        {
            ADD_FAILURE() << run.err;
        }
        // Neither the skip nor the failure above leaves the calling test, so the caller must
        // return when it gets null.
        return nullptr;
    }
    return launcher;
}

FigurePixels PlayersFigure(const PngImage& picture)
{
    FigurePixels figure;
    for (unsigned y = 0; y < picture.height; ++y)
    {
        for (unsigned x = 0; x < picture.width; ++x)
        {
            const std::uint8_t* rgb = picture.At(x, y);
            // Strong red, medium green and little blue: (230, 130, 40) counts, while the yellow
            // (255, 200, 0) has too much green.
            if (rgb[0] > 180 && rgb[1] > 90 && rgb[1] < 170 && rgb[2] < 80)
            {
                figure.left = figure.count == 0 ? x : std::min(figure.left, x);
                figure.right = figure.count == 0 ? x : std::max(figure.right, x);
                // Rows are scanned from the top down, so the first match fixes the top and the
                // latest one the bottom. Columns start again in each row, so left and right need
                // the minimum and maximum.
                figure.top = figure.count == 0 ? y : figure.top;
                figure.bottom = y;
                ++figure.count;
                figure.x += x;
                figure.y += y;
            }
        }
    }
    // Turns the sums into averages. Without a match they stay 0, and the division by zero is
    // avoided.
    if (figure.count != 0)
    {
        figure.x /= static_cast<double>(figure.count);
        figure.y /= static_cast<double>(figure.count);
    }
    return figure;
}

void CheckGlCaptures(std::span<const CapturedTimeline> timelines, unsigned lastFrame)
{
    GameFolder game;
    // The journal tells how far the run has come.
    const std::filesystem::path journal = game.Path() / "draws.txt";
    const std::filesystem::path shots = game.Path() / "shots";
    // A set, so a frame claimed by several timelines is captured once. It is still compared under
    // each of them, so that a failure names every timeline concerned.
    std::set<unsigned> frames;
    for (const CapturedTimeline& timeline : timelines)
    {
        frames.insert(timeline.frames.begin(), timeline.frames.end());
    }
    const std::unique_ptr<RunningProgram> started = StartGlCaptureRun(game, journal, shots, frames, "");
    if (!started)
    {
        return;
    }
    RunningProgram& launcher = *started;
    JournalFollower follower(journal);
    unsigned reached = 0;
    // Waits until the journal shows a frame after the last one: with lastFrame 450, until it
    // reaches 451. The limit of 30000 rounds of 10 ms, about five minutes, ends the wait for a run
    // that hangs.
    for (int i = 0; i < 30000 && launcher.Running() && reached <= lastFrame; ++i)
    {
        reached = follower.LastFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
        // Removes one occurrence only, so a repeat of the same error is still found by the search
        // below.
        log.erase(at, std::strlen(firstRun));
    }
    EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
    for (const CapturedTimeline& timeline : timelines)
    {
        SCOPED_TRACE(timeline.name);
        for (const unsigned frame : timeline.frames)
        {
            const std::string name = CapturedFrameName(frame);
            const std::optional<PngImage> picture = ReadPngImage(shots / name);
            // Stops here when a picture is missing, for instance because the run ended too early,
            // as the checks below read from it.
            ASSERT_TRUE(picture.has_value()) << name;
            EXPECT_EQ(picture->width, 800u);
            EXPECT_EQ(picture->height, 600u);
            EXPECT_TRUE(MatchesGolden(*picture, "game/" + name)) << name;
        }
    }
}
