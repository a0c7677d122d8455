#include "platform/random_source.h"

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

// Words drawn in this process and in two fresh ones are all different: a process cannot be told its
// secrets by an earlier run, nor by the draws before.
TEST(RandomSource, WordsDifferWithinAndAcrossProcesses)
{
    std::set<std::string> words;
    for (int i = 0; i < 4; ++i)
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(PLAT_RandomWord()));
        words.insert(text);
    }
    const TempDir folder;
    for (int run = 0; run < 2; ++run)
    {
        const ProgramRun probe =
            RunProgramInFolder(folder.Path(), {.executable = TVM_PLATFORM_PROBE, .arguments = {"random", "4"}});
        ASSERT_TRUE(probe.exited) << probe.err;
        std::istringstream lines(probe.out);
        for (std::string line; std::getline(lines, line);)
        {
            EXPECT_EQ(line.size(), 16u) << line;
            words.insert(line);
        }
    }
    EXPECT_EQ(words.size(), 12u);
}
