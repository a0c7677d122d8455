#include "engine/modifiers/noise.h"
#include "engine/modifiers/pointinbox.h"

#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace noise_test
{
// The game's C-library generator and the reference initialisation of the noise tables, written here
// independently of the engine.
struct Generator
{
    std::uint32_t state = 1;
    int Next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

struct Reference
{
    int p[256];
    float g1[256];
    float g2[256][2];
};

Reference BuildReference()
{
    Reference r{};
    Generator rng;
    for (int i = 0; i < 256; ++i)
    {
        r.p[i] = i;
        r.g1[i] = static_cast<float>((rng.Next() % 512) - 256) / 256.0f;
        float v2[2];
        for (float& v : v2)
        {
            v = static_cast<float>((rng.Next() % 512) - 256) / 256.0f;
        }
        const float s2 = std::sqrt(v2[0] * v2[0] + v2[1] * v2[1]);
        r.g2[i][0] = v2[0] / s2;
        r.g2[i][1] = v2[1] / s2;
        for (int j = 0; j < 3; ++j)
        {
            rng.Next();
        }
    }
    for (int i = 255; i > 0; --i)
    {
        const int j = rng.Next() % 256;
        std::swap(r.p[i], r.p[j]);
    }
    return r;
}

// Perlin's noise1 and noise2 as published (B = 256, N = 4096, every intermediate a float), over the
// engine's tables: the engine's noises must give the same values to the bit.
float Curve(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// One coordinate's two cells and its offsets from them.
struct Cell
{
    int b0, b1;
    float r0, r1;
};

Cell Setup(float v)
{
    const float t = v + 4096.0f;
    const int b0 = static_cast<int>(t) & 255;
    const float r0 = t - static_cast<float>(static_cast<int>(t));
    return {b0, (b0 + 1) & 255, r0, r0 - 1.0f};
}

float PublishedNoise1(float arg)
{
    const MATH_NoiseTableSet& g = MATH_NoiseTables;
    const Cell x = Setup(arg);
    return Lerp(Curve(x.r0), x.r0 * g.g1[g.p[x.b0]], x.r1 * g.g1[g.p[x.b1]]);
}

float PublishedNoise2(float vx, float vy)
{
    const MATH_NoiseTableSet& g = MATH_NoiseTables;
    const Cell x = Setup(vx);
    const Cell y = Setup(vy);
    const int i = g.p[x.b0];
    const int j = g.p[x.b1];
    const auto at = [&](int b, float rx, float ry) { return rx * g.g2[b][0] + ry * g.g2[b][1]; };
    const float sx = Curve(x.r0);
    const float a = Lerp(sx, at(g.p[i + y.b0], x.r0, y.r0), at(g.p[j + y.b0], x.r1, y.r0));
    const float b = Lerp(sx, at(g.p[i + y.b1], x.r0, y.r1), at(g.p[j + y.b1], x.r1, y.r1));
    return Lerp(Curve(y.r0), a, b);
}

class Noise : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { MATH_Init(); }
};

TEST_F(Noise, TheTablesMatchTheReferenceInitialisation)
{
    const Reference r = BuildReference();
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(MATH_NoiseTables.p[i], r.p[i]) << i;
        EXPECT_EQ(MATH_NoiseTables.g1[i], r.g1[i]) << i;
    }
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(MATH_NoiseTables.g2[i][0], r.g2[i][0]) << i;
        EXPECT_FLOAT_EQ(MATH_NoiseTables.g2[i][1], r.g2[i][1]) << i;
    }
    for (int i = 0; i < 514; ++i)
    {
        EXPECT_FALSE(std::isnan(MATH_NoiseTables.g1[i]) || std::isnan(MATH_NoiseTables.g2[i][0]) ||
                     std::isnan(MATH_NoiseTables.g3[i][2]))
            << i;
    }
}

TEST_F(Noise, GradientNoiseIsZeroAtIntegersAndRepeatsEvery256)
{
    for (int x = -300; x <= 300; ++x)
    {
        EXPECT_EQ(MATH_GradientNoise1(static_cast<float>(x)), 0.0f) << x;
    }
    for (float x : {0.25f, 3.5f, 17.75f, -41.125f})
    {
        EXPECT_NEAR(MATH_GradientNoise1(x), MATH_GradientNoise1(x + 256.0f), 1e-5f) << x;
    }
    EXPECT_EQ(MDF_GradientNoise2D(3.0f, 7.0f), 0.0f);
    EXPECT_NEAR(MDF_GradientNoise2D(1.3f, 2.6f), MDF_GradientNoise2D(257.3f, 258.6f), 1e-4f);
}

TEST_F(Noise, GradientNoisesMatchThePublishedFormulasToTheBit)
{
    struct Range
    {
        const char* name;
        float from, to;
    };
    const Range ranges[] = {
        {"around the origin", -3.0f, 3.0f},
        {"negative cells", -300.0f, -1.0f},
        {"just above the offset's floor", -4095.99f, -4090.0f},
        {"far cells", 100000.0f, 100600.0f},
    };
    constexpr int kSamples = 997;
    for (const Range& range : ranges)
    {
        int mismatches = 0;
        float first = 0.0f;
        for (int k = 0; k < kSamples; ++k)
        {
            // x runs through the range; y visits it in another order, so the two cells differ.
            const float x = range.from + (range.to - range.from) * static_cast<float>(k) / kSamples;
            const float y = range.from + (range.to - range.from) * static_cast<float>(k * 389 % kSamples) / kSamples;
            if (MATH_GradientNoise1(x) != PublishedNoise1(x) || MDF_GradientNoise2D(x, y) != PublishedNoise2(x, y))
            {
                first = mismatches++ ? first : x;
            }
        }
        EXPECT_EQ(mismatches, 0) << range.name << ", first at x = " << first;
    }
}

// The gradient noises offset their inputs by 4096. Offset inputs below 0, from the int range's last float on,
// infinite or NaN take the saturating split: the whole part clamped, the fraction held in [0, 1], which at an
// integral point or a clamped fraction gives 0 in both noises (the other coordinate of the 2-D one whole).
TEST_F(Noise, GradientNoiseOutsideTheFastRangeSaturates)
{
    const float inputs[] = {-4096.5f,      -4096.25f, -5000.0f,  -1e30f,       1e30f,
                            2147479424.0f, INFINITY,  -INFINITY, std::nanf("")};
    for (const float x : inputs)
    {
        EXPECT_EQ(MATH_GradientNoise1(x), 0.0f) << x;
        EXPECT_EQ(MDF_GradientNoise2D(x, 3.0f), 0.0f) << x;
        EXPECT_EQ(MDF_GradientNoise2D(3.0f, x), 0.0f) << x;
    }
}

TEST_F(Noise, HashAndValueNoise)
{
    EXPECT_FLOAT_EQ(MATH_HashNoise01(0), 1376312589.0f / 2147483648.0f);
    // A negative whole x takes the cell below it with a fraction of 1.
    EXPECT_FLOAT_EQ(MATH_ValueNoise1(-2.0f), MATH_SmoothHashNoise(-2));
    EXPECT_FLOAT_EQ(MATH_ValueNoise1(5.0f), MATH_SmoothHashNoise(5));
    for (int k = -5; k <= 5; ++k)
    {
        EXPECT_NEAR(MATH_ValueNoise1(k - 1e-4f), MATH_ValueNoise1(static_cast<float>(k)), 1e-3f) << k;
        const float v = MATH_ValueNoise1(k + 0.5f);
        EXPECT_TRUE(v >= -1.0f && v <= 1.0f) << k;
    }
    // Inputs past the integer range and NaN stay defined.
    EXPECT_TRUE(std::isfinite(MATH_ValueNoise1(1e30f)));
    EXPECT_TRUE(std::isfinite(MATH_GradientNoise1(-1e30f)));
    EXPECT_TRUE(std::isfinite(MATH_ValueNoise1(std::nanf(""))));
}

TEST_F(Noise, JitterWaveTable)
{
    struct Row
    {
        const char* name;
        float x, bias, jitter, amplitude;
        float value;
    };
    const Row rows[] = {
        {"even knot", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"odd knot", 1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {"half way", 0.5f, 0.0f, 0.0f, 0.0f, 0.5f},
        // l = 0.5 bent to 1/3 and 2/3, then smoothed.
        {"bias down", 0.5f, -0.5f, 0.0f, 0.0f, (1.0f / 9.0f) * (3.0f - 2.0f / 3.0f)},
        {"bias up", 0.5f, 0.5f, 0.0f, 0.0f, (4.0f / 9.0f) * (3.0f - 4.0f / 3.0f)},
    };
    for (const Row& row : rows)
    {
        EXPECT_NEAR(MATH_JitterWave(row.x, row.bias, row.jitter, row.amplitude), row.value, 1e-6f) << row.name;
    }
}

TEST_F(Noise, JitterWaveStaysContinuousAndInRange)
{
    for (int knot = 0; knot < 100; ++knot)
    {
        const float k = static_cast<float>(knot);
        for (float offset : {-0.45f, -0.2f, 0.0f, 0.2f, 0.45f})
        {
            const float at = k + offset;
            EXPECT_NEAR(MATH_JitterWave(at - 1e-4f, 0.0f, 0.9f, 0.0f), MATH_JitterWave(at, 0.0f, 0.9f, 0.0f), 2e-2f)
                << at;
        }
    }
    for (int i = 0; i < 2000; ++i)
    {
        const float x = i * 0.037f - 30.0f;
        const float cut = MATH_JitterWave(x, 0.0f, 0.0f, 0.5f);
        EXPECT_TRUE(cut >= 0.0f && cut <= 1.0f - 0.0f) << x;
        const float wild = MATH_JitterWave(x, 0.3f, 1.5f, 0.0f);
        EXPECT_TRUE(std::isfinite(wild) && wild >= 0.0f && wild <= 1.0f) << x;
    }
}

TEST(BoxTests, BoundsAreInclusiveAndTheMatrixFormsAgree)
{
    const MATH_Vector lo{-1.0f, -1.0f, -1.0f};
    const MATH_Vector hi{1.0f, 2.0f, 3.0f};
    struct Row
    {
        MATH_Vector point;
        float tolerance;
        int inside;
    };
    const Row rows[] = {
        {{1.0f, 2.0f, 3.0f}, 0.0f, 1},  {{-1.0f, 0.0f, 0.0f}, 0.0f, 1}, {{1.5f, 0.0f, 0.0f}, 0.5f, 1},
        {{1.51f, 0.0f, 0.0f}, 0.5f, 0}, {{0.0f, -1.6f, 0.0f}, 0.5f, 0}, {{0.0f, 0.0f, 3.01f}, 0.0f, 0},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(COL_PointInBox(&row.point, row.tolerance, &lo, &hi), row.inside)
            << row.point.x << ' ' << row.point.y << ' ' << row.point.z;
        if (row.tolerance == 0.0f)
        {
            EXPECT_EQ(COL_PointInBoxExact(&lo, &hi, &row.point), row.inside);
        }
    }
    // Turned a quarter about z, scaled by 2 and moved: the inverse form undoes what the direct one does.
    MATH_Matrix m = MATH_IdentityMatrix;
    m.m[0][0] = 0.0f;
    m.m[0][1] = 1.0f;
    m.m[1][0] = -1.0f;
    m.m[1][1] = 0.0f;
    m.m[3][0] = 10.0f;
    m.m[3][1] = 5.0f;
    MATH_MatrixUpdateFlags(&m);
    const MATH_Vector local{0.5f, 1.5f, 2.0f};
    MATH_Vector world;
    MATH_TransformPoint(&world, &m, &local);
    EXPECT_EQ(COL_PointInBoxInverse(&lo, &hi, &m, &world), 1);
    const MATH_Vector outside{0.5f, 2.5f, 2.0f};
    MATH_TransformPoint(&world, &m, &outside);
    EXPECT_EQ(COL_PointInBoxInverse(&lo, &hi, &m, &world), 0);
    // The transformed form moves the point first: (0, 0, 0) lands at the translation, outside the box.
    const MATH_Vector origin{0.0f, 0.0f, 0.0f};
    EXPECT_EQ(COL_PointInBoxTransformed(&lo, &hi, &origin, &m), 0);
    EXPECT_EQ(COL_PointInBoxTransformed(&lo, &hi, &origin, &MATH_IdentityMatrix), 1);
}

} // namespace noise_test
