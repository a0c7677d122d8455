/*
 * Runs the AI description tool in a temporary folder and compares its files with what
 * BuildAiDescription returns for the same text. That comparison alone would miss an error shared
 * by both, so the fragment's lines and the variables file are also checked against values stated
 * here. The second test calls the builder directly for the statements that alter finished bytes
 * and for bad input, then checks how the program reports an error.
 */
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tools/ai/aidescription.h"
#include "tools/ai/aiwriter.h"
#include "tools/archive/filebytes.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tvm_tools;

namespace tvm_ai_test
{
// Five different keys own a file here, 0x7B000001 to 0x7B000005. The two functions come last, and
// the variables file is the third, which the index in the test below relies on.
const char* const kDescription = R"(# a universe in the streamed layout
layout streamed
universe 0x7B000001
instance 0x7B000001 0x7B000002 0
model 0x7B000002
part 0x7B000003 .ova
part 0x7B000004 .ofc
part 0 .ofc
variables 0x7B000003
var count 33 0x10 = 5
var grid 33 dims 2 2 = 1 2 3 4
var speed 34 = 1.5
track 0 0x7B000004
track 1 0x7B000005
function 0x7B000004 8
var count
op ++
label top
int 1
jump 2301 top
string hello world
function 0x7B000005
int -3
)";

// The program runs inside the temporary folder, so relative names in the arguments are found and
// written there.
ProgramRun RunAi(const TempDir& dir, std::vector<std::string> arguments)
{
    return RunProgramInFolder(dir.Path(), {.executable = TVM_AI_TOOL, .arguments = std::move(arguments)});
}

TEST(TvmAi, WritesTheFilesAndTheArchiveFragment)
{
    TempDir dir;
    dir.Write("ai.txt", kDescription);
    const ProgramRun run = RunAi(dir, {"ai.txt", "out"});
    ASSERT_EQ(run.status, 0) << run.err;
    const AiDescriptionOutput expected = BuildAiDescription(kDescription);
    ASSERT_EQ(expected.files.size(), 5u);
    for (const auto& [key, bytes] : expected.files)
    {
        EXPECT_EQ(LoadFile(dir.Path() / "out" / AiFileName(key)), bytes) << key;
    }
    const std::vector<uint8_t> fragment = LoadFile(dir.Path() / "out" / "ai.description");
    const std::string text(fragment.begin(), fragment.end());
    EXPECT_NE(text.find("key 0x7B000004 7B000004.ai\n"), std::string::npos);
    EXPECT_NE(text.find("bin 0xFF0B0001\nfile 0x7B000001 7B000001.ai\nfile 0x7B000002 7B000002.ai\n"
                        "file 0x7B000003 7B000003.ai\nfile 0x7B000004 7B000004.ai\nfile 0x7B000005 7B000005.ai\n"),
              std::string::npos)
        << text;
    // The variables as the writer lays them out.
    AiVariablesFile vars;
    // The float is given as its bit pattern: 1.5 is 0x3FC00000. The grid's dimensions 2 and 2 need
    // four values.
    vars.variables = {AiScalar("count", 33, {5}, 0x10), AiArray("grid", 33, {2, 2}, {1, 2, 3, 4}),
                      AiScalar("speed", 34, {0x3FC00000})};
    // The description sets tracks 0 and 1; the other three of the five slots stay 0.
    vars.tracks = {0x7B000004, 0x7B000005, 0, 0, 0};
    EXPECT_EQ(expected.files[2].second, LayOutAiVariables(vars, AiLayout::Streamed).bytes);
}

TEST(TvmAi, KnobsAndErrors)
{
    // The patch puts 7 at byte 0, the count replaces the number at byte 4 with 12, and the file is
    // cut to 10 bytes.
    const AiDescriptionOutput out = BuildAiDescription("function 1\nint 1\ncount N 12\npatch 0 7\ntruncate 10\n");
    ASSERT_EQ(out.files.size(), 1u);
    EXPECT_EQ(out.files[0].second.size(), 10u);
    EXPECT_EQ(out.files[0].second[0], 7);
    EXPECT_EQ(out.files[0].second[4], 12);
    // Three failures: a variable that was not declared, an unknown statement, and a jump to a
    // label that does not exist.
    EXPECT_THROW(BuildAiDescription("function 1\nvar missing\n"), std::runtime_error);
    EXPECT_THROW(BuildAiDescription("bogus\n"), std::runtime_error);
    EXPECT_THROW(BuildAiDescription("function 1\njump 2300 nowhere\n"), std::runtime_error);
    TempDir dir;
    dir.Write("bad.txt", "model 1\nmodel 1\n");
    const ProgramRun run = RunAi(dir, {"bad.txt", "out"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("line 2"), std::string::npos);
}

} // namespace tvm_ai_test
