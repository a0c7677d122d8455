#include "engine/modifiers/noise.h"

#include <gtest/gtest.h>

TEST(Noise, ValueNoiseBlendsTheHashOfTheLatticePoints)
{
    struct Row
    {
        float x;
        float value;
    };
    // The hash of 0 and 1 over 2^31.
    const Row rows[] = {{0.0f, 0.64089549f}, {1.0f, 0.61318653f}, {0.25f, 0.63396825f}};
    for (const Row& row : rows)
    {
        EXPECT_NEAR(MDF_ValueNoise(row.x), row.value, 1e-6f) << row.x;
    }
    // Continuous across a lattice point, the negative side included.
    EXPECT_NEAR(MDF_ValueNoise(-1e-6f), MDF_ValueNoise(0.0f), 1e-4f);
    EXPECT_NEAR(MDF_ValueNoise(1.0f - 1e-6f), MDF_ValueNoise(1.0f), 1e-4f);
}

TEST(Noise, TheJitteredWaveRisesOnEvenCellsFallsOnOddOnesAndKeepsItsBounds)
{
    struct Row
    {
        const char* name;
        float x, bias, jitter, amplitude;
        float value;
    };
    const Row rows[] = {
        {"even cell, middle", 0.5f, 0, 0, 0, 0.5f},
        {"odd cell: falling", 1.25f, 0, 0, 0, 0.84375f},
        {"a knot", 2.0f, 0, 0, 0, 0.0f},
        {"bias bends the rise", 0.5f, 0.5f, 0, 0, 0.74074074f},
        {"negative bias", 0.5f, -0.5f, 0, 0, 0.25925926f},
        {"amplitude jitter lifts the low knot", 0.0f, 0, 0, 0.8f, 0.25635820f},
        {"and cuts the high one", 0.5f, 0, 0, 0.8f, 0.43519126f},
    };
    for (const Row& row : rows)
    {
        EXPECT_NEAR(MDF_JitterNoise(row.x, row.bias, row.jitter, row.amplitude), row.value, 1e-5f)
            << row.name;
    }
    for (int i = 0; i < 200; ++i)
    {
        const float x = static_cast<float>(i) * 0.137f - 10.0f;
        const float value = MDF_JitterNoise(x, 0.3f, 0.9f, 0.5f);
        EXPECT_GE(value, 0.0f) << x;
        EXPECT_LE(value, 1.0f) << x;
        // Jittered knots keep the wave continuous.
        EXPECT_NEAR(MDF_JitterNoise(x + 1e-4f, 0.3f, 0.9f, 0.5f), value, 0.01f) << x;
    }
}
