#include "fuzz/targets/ai_model_target.h"

#include <gtest/gtest.h>

namespace aifuzzseeds_test
{
// The fuzz target's seeds, and damaged copies of them, run through load, link, reset and free; the seeds
// themselves load.
TEST(AiFuzzSeeds, ReplayCleanly)
{
    std::uint32_t state = 12345;
    for (const std::vector<std::uint8_t>& seed : FUZZ_AiModelSeeds())
    {
        EXPECT_TRUE(FUZZ_AiModelLoads(seed.data(), seed.size())) << "every seed is a whole model";
        for (int round = 0; round < 60; ++round)
        {
            std::vector<std::uint8_t> damaged = seed;
            for (int flips = 0; flips < 4; ++flips)
            {
                state = state * 1103515245u + 12345u;
                damaged[1 + (state >> 8) % (damaged.size() - 1)] ^= static_cast<std::uint8_t>(1u << (state % 8));
            }
            if (round % 10 == 0)
            {
                damaged.resize(damaged.size() * (round + 5) / 70);
            }
            FUZZ_AiModel(damaged.data(), damaged.size());
        }
    }
}

} // namespace aifuzzseeds_test
