#include "platform/crtrand.h"

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace crtrand_test
{
std::vector<int> Draw(int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
    {
        values.push_back(crt_rand());
    }
    return values;
}

TEST(CrtRand, SeedsGiveTheKnownSequences)
{
    struct Case
    {
        unsigned seed;
        std::vector<int> values;
    };
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}},
        {0, {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285, 10450, 30612}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seed);
        crt_srand(c.seed);
        EXPECT_EQ(Draw(static_cast<int>(c.values.size())), c.values);
    }
}

// The state a process starts with, seen in a fresh process.
TEST(CrtRand, StartsAsIfSeededWithOne)
{
    const TempDir folder;
    const ProgramRun run =
        RunProgramInFolder(folder.Path(), {.executable = TVM_PLATFORM_PROBE, .arguments = {"rand", "4"}});
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.out, "41\n18467\n6334\n26500\n");
}

TEST(CrtRand, ResultsStayWithinFifteenBits)
{
    crt_srand(12345);
    for (const int value : Draw(10000))
    {
        ASSERT_TRUE(value >= 0 && value <= CRT_RAND_MAX);
    }
}

// Each thread has its own state: another thread's seed and draws leave this thread's sequence as it was,
// and a new thread starts as if seeded with one.
TEST(CrtRand, EachThreadDrawsOnItsOwnState)
{
    crt_srand(1);
    const std::vector<int> expected = Draw(4);
    crt_srand(1);
    std::vector<int> drawn = Draw(2);
    std::vector<int> other;
    std::thread(
        [&]
        {
            other = Draw(2);
            crt_srand(99);
            Draw(50);
        })
        .join();
    const std::vector<int> rest = Draw(2);
    drawn.insert(drawn.end(), rest.begin(), rest.end());
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(other, std::vector<int>(expected.begin(), expected.begin() + 2));
}

} // namespace crtrand_test
