// Black-box runs of the game's test aids: the draw journal, fixed frames and frame captures, all three on
// in one headless run of the demo data.
#include "tests/engine/world/propdump.h"
#include "tests/pc/main/game_folder.h"
#include "tests/support/draw_journal_reader.h"
#include "tests/support/png_image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace test_aid_runs_test
{
constexpr unsigned kFrames = 40;

TEST(TestAidRuns, JournalFixedFramesAndCapturesOfOneRun)
{
    GameFolder game;
    const std::filesystem::path journal = game.Path() / "draws.txt";
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    const std::filesystem::path shots = game.Path() / "shots";
    std::filesystem::create_directories(shots);
    RunningProgram launcher(
        game.Path(), game.Launch(true, {},
                                 {{"TVM_DRAW_JOURNAL", journal.string()},
                                  {"TVM_FIXED_FRAME", "1"},
                                  {"TVM_CAPTURE_FRAMES", "1,5," + std::to_string(kFrames) + ":" + shots.string()},
                                  {"TVM_OBJECT_DUMP", dump.string()}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    JournalFollower follower(journal);
    for (int i = 0; i < 4500 && launcher.Running() && follower.LastFrame() <= kFrames; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;

    // Every line parses, frames never go back, and the pre-transformed draws list all their vertices.
    const std::vector<JournalDraw> draws = ReadDrawJournal(journal);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.front().frame, 1u);
    EXPECT_GT(draws.back().frame, kFrames);
    unsigned listed = 0;
    for (std::size_t i = 1; i < draws.size(); ++i)
    {
        EXPECT_LE(draws[i - 1].frame, draws[i].frame);
        listed += draws[i].vertices.size() == draws[i].vertexCount;
    }
    EXPECT_GT(listed, 0u);

    // Exactly the listed frames are captured, all of the back buffer's size.
    std::optional<PngImage> first = ReadPngImage(shots / "frame0001.png");
    ASSERT_TRUE(first.has_value());
    EXPECT_GT(first->width, 0u);
    for (const char* name : {"frame0005.png", "frame0040.png"})
    {
        const std::optional<PngImage> image = ReadPngImage(shots / name);
        ASSERT_TRUE(image.has_value()) << name;
        EXPECT_EQ(image->width, first->width);
        EXPECT_EQ(image->height, first->height);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shots), std::filesystem::directory_iterator()), 3);

    // Each frame stepped the game clock by 16666 microseconds, however slowly the sanitized game ran.
    const std::vector<PropDumpLine> lines = ReadPropDump(dump);
    ASSERT_GE(lines.size(), 20u);
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        const long long frames = lines[i].frame - lines.front().frame;
        const long long expected = (lines.front().milliseconds * 1000 + frames * 16666) / 1000;
        EXPECT_NEAR(double(lines[i].milliseconds), double(expected), 1.0) << "frame " << lines[i].frame;
    }
}

} // namespace test_aid_runs_test
