#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

// Without exactly one folder, or with an option in its place, the tool prints its usage, ends with status 2
// and writes nothing.
TEST(TvmDemoData, AnOptionOrAMissingFolderGivesTheUsageAndWritesNothing)
{
    const std::vector<std::string> cases[] = {{}, {"--help"}, {"-o"}, {"one", "two"}};
    for (const auto& arguments : cases)
    {
        SCOPED_TRACE(arguments.empty() ? std::string("no argument") : arguments[0]);
        TempDir dir;
        const ProgramRun run =
            RunProgramInFolder(dir.Path(), {.executable = TVM_DEMO_DATA_TOOL, .arguments = arguments});
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "usage: tvm-demo-data FOLDER\n");
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        {
            EXPECT_EQ(entry.path().filename(), "tvm-demo-data") << "only the placed program";
        }
    }
}
