/*
 * Runs the program named by TVM_VIDEO_TOOL in a fresh temporary folder and checks its exit status,
 * error text and output file. In the first test the expected bytes come from calling the videow
 * functions directly, so the command line is compared with the library and not with stored files.
 * The second test passes bad command lines and expects an error and no output.
 */
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tools/archive/filebytes.h"
#include "tools/video/videowriter.h"

#include <gtest/gtest.h>

namespace tvm_video_test
{

// File names in the arguments are relative to the temporary folder, which is why the tests look
// for results under dir.Path().
ProgramRun RunTool(const TempDir& dir, std::vector<std::string> arguments)
{
    return RunProgramInFolder(dir.Path(), {.executable = TVM_VIDEO_TOOL, .arguments = std::move(arguments)});
}

void WriteBytes(const TempDir& dir, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    dir.Write(name, std::string(bytes.begin(), bytes.end()));
}

// Both commands write the bytes the writer makes from the same contents.
TEST(TvmVideo, MakeAndPackWriteTheWritersFiles)
{
    TempDir dir;
    videow::SyntheticOptions options;
    options.width = 96;
    options.height = 64;
    options.frames = 8;
    options.rate = 30000;
    options.divisor = 1001;
    options.tracks = 1;
    // The first two cases below repeat these option values as text; change both places together or
    // the bytes differ.
    const videow::Contents made = videow::Synthetic(options);
    videow::Knobs prefixed;
    prefixed.prefix = 30;

    WriteBytes(dir, "in/stream.m2v", made.stream);
    WriteBytes(dir, "in/track.ogg", made.tracks[0]);
    // The 25 and 1 here must match the "25", "1" arguments of the pack case.
    const videow::Contents packed = videow::Pack(made.stream, 25, 1, {made.tracks[0]});

    const struct
    {
        std::vector<std::string> arguments;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {{"make", "made.bik", "width", "96", "height", "64", "frames", "8", "rate", "30000", "divisor", "1001",
          "tracks", "1"},
         videow::Write(made)},
        {{"make", "prefixed.bik", "width", "96", "height", "64", "frames", "8", "rate", "30000", "divisor", "1001",
          "tracks", "1", "prefix", "30"},
         videow::Write(made, prefixed)},
        {{"pack", "packed.bik", "in/stream.m2v", "25", "1", "in/track.ogg"}, videow::Write(packed)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments[1]);
        const ProgramRun run = RunTool(dir, c.arguments);
        // A failed ASSERT leaves the whole test, so later cases do not run; without a normal exit
        // the status would tell nothing.
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 0) << run.err;
        // In each of these cases the second argument is the output name.
        EXPECT_EQ(tvm_tools::LoadFile(dir.Path() / c.arguments[1]), c.expected);
    }
}

TEST(TvmVideo, RefusesBadCommandLinesWithTheirStatus)
{
    TempDir dir;
    dir.Write("in/noheader.m2v", "no sequence header here");
    // Status 2 goes with a command line of the wrong shape, status 1 with a well-formed one that
    // fails on a value or an input file.
    const struct
    {
        std::vector<std::string> arguments;
        int status;
        std::string message; // the start of what it writes to the error stream
    } cases[] = {
        {{}, 2, "usage: tvm-video"},
        {{"make"}, 2, "usage: tvm-video"},
        {{"make", "out.bik", "colour", "3"}, 2, "usage: tvm-video"},
        {{"make", "out.bik", "frames"}, 2, "usage: tvm-video"},
        {{"make", "out.bik", "frames", "many"}, 1, "tvm-video: not a number: many"},
        {{"pack", "out.bik", "in/absent.m2v", "25", "1"}, 1, "tvm-video: cannot read in/absent.m2v"},
        {{"pack", "out.bik", "in/noheader.m2v", "25", "1"}, 1, "tvm-video: "},
        {{"pack", "out.bik", "in/noheader.m2v"}, 2, "usage: tvm-video"},
        {{"show", "out.bik"}, 2, "usage: tvm-video"},
    };
    for (const auto& c : cases)
    {
        // The whole list is printed because the first case is empty and has no second argument to
        // show.
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ProgramRun run = RunTool(dir, c.arguments);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, c.status);
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        // The cases share one folder, so a file left by one of them would also fail those after
        // it.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.bik"));
    }
}

} // namespace tvm_video_test
