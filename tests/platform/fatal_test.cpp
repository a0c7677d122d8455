#include "platform/fatal.h"

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

// A fatal end keeps what the process wrote but had not flushed, and gives status 255 (the fuzz build, which
// aborts instead, builds no tests).
TEST(FatalEnd, FlushesTheStreamsAndEndsWithStatus255)
{
    const struct
    {
        std::vector<std::string> steps;
        const char* out;
    } cases[] = {{{"fatalend"}, ""}, {{"print", "half a line", "fatalend"}, "half a line"}};
    const TempDir folder;
    for (const auto& c : cases)
    {
        const ProgramRun run =
            RunProgramInFolder(folder.Path(), {.executable = TVM_PLATFORM_PROBE, .arguments = c.steps});
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(run.out, c.out);
    }
}

TEST(FatalEnd, PlatFatalWritesItsLineFirst)
{
    EXPECT_EXIT(PLAT_Fatal("lost %d of %s", 3, "4"), testing::ExitedWithCode(255), "fatal: lost 3 of 4\n");
}
