/*
 * Compares the table-driven roots, reciprocal and sine with the standard library, and the noise
 * tables with a replay of the random draws that fill them. The tables are globals filled by
 * MATH_Init, so it has to run before anything is read: the fixture calls it for its own suite, and
 * the MathInit tests call it themselves. Those tests also depend on the exact number and order of
 * draws, which Lcg reproduces from seed 1.
 */
#include "engine/base/fasttables.h"
#include "platform/crtrand.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <vector>

namespace fasttables_test
{
constexpr float kPi = std::numbers::pi_v<float>;

// The generator written out again here, so the tables are checked against an independent sequence.
struct Lcg
{
    std::uint32_t state = 1;
    int Next()
    {
        // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on. From state 1 the
        // sum is 2745024, and its bits from 16 up give the first draw, 41.
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

class FastTables : public ::testing::Test
{
protected:
    // Runs once, before the first test of this suite.
    static void SetUpTestSuite() { MATH_Init(); }
};

TEST_F(FastTables, ExactValues)
{
    EXPECT_EQ(MATH_FastSqrt(4.0f), 2.0f);
    EXPECT_EQ(MATH_FastSqrt(2.0f), std::sqrt(2.0f));
    EXPECT_EQ(MATH_FastSqrt(1.0f), 1.0f);
    EXPECT_EQ(MATH_FastReciprocal(1.0f), 1.0f);
    EXPECT_EQ(MATH_FastReciprocal(-4.0f), -0.25f);
    EXPECT_EQ(MATH_FastInvSqrt(4.0f), 0.5f);
    EXPECT_EQ(MATH_FastInvSqrt(1.0f), 1.0f);
    EXPECT_EQ(MATH_SineTable[256], 1.0f);
    EXPECT_EQ(MATH_FastSin(kPi / 2), 1.0f);
    EXPECT_EQ(MATH_FastCos(0.0f), 1.0f);
    EXPECT_EQ(MATH_FastSin(0.0f), 0.0f);
    EXPECT_EQ(MATH_FastSin(-kPi / 2), -1.0f); // index -256 wraps to 768
    EXPECT_EQ(MATH_FastReciprocalTable[0], 0x00800000u);
    EXPECT_EQ(MATH_FastInvSqrtTable[1024], 0x00800000u);
    // 1024 steps per turn divided by 2 pi.
    EXPECT_FLOAT_EQ(MATH_SineFactor, 162.97466f);
}

TEST_F(FastTables, SweepOverExponentsStaysWithinTablePrecision)
{
    // Ten index bits of mantissa: about 2^-11 relative for the roots, 2^-10 for the reciprocal.
    for (int e = -30; e <= 30; ++e)
    {
        for (int step = 0; step < 64; ++step)
        {
            // The extra 1/4096 is a quarter of the 1/1024 step that ten mantissa bits resolve, so
            // the samples fall between table entries instead of on them.
            const float x = std::ldexp(1.0f + static_cast<float>(step) / 64.0f + 1.0f / 4096.0f, e);
            const double xd = x;
            // Ratios make the bound relative, so one tolerance serves the whole range of
            // exponents.
            EXPECT_NEAR(MATH_FastSqrt(x) / std::sqrt(xd), 1.0, 5e-4) << x;
            EXPECT_NEAR(MATH_FastInvSqrt(x) * std::sqrt(xd), 1.0, 5e-4) << x;
            EXPECT_NEAR(MATH_FastReciprocal(x) * xd, 1.0, 1e-3) << x;
            EXPECT_NEAR(MATH_FastReciprocal(-x) * xd, -1.0, 1e-3) << x;
        }
    }
}

TEST_F(FastTables, SineFollowsTheNearestStepTiesToEven)
{
    // Covers -30 to 30 radians, nearly five turns each way, so wrapping is tested on both sides of
    // zero.
    for (int i = -3000; i <= 3000; i += 7)
    {
        const float a = static_cast<float>(i) * 0.01f;
        const double steps = static_cast<double>(a) * static_cast<double>(MATH_SineFactor);
        const long long n = std::llrint(steps); // default rounding: nearest, ties to even
        // The % operator keeps the sign of the dividend, hence the second step: -256 stays -256,
        // then becomes 768.
        const int index = static_cast<int>(((n % 1024) + 1024) % 1024);
        EXPECT_EQ(MATH_FastSin(a), MATH_SineTable[index]) << a;
        EXPECT_EQ(MATH_FastCos(a), MATH_SineTable[(index + 256) % 1024]) << a;
        // Half a table step is pi / 1024, about 0.0031, which bounds the error from rounding the
        // angle.
        EXPECT_NEAR(MATH_FastSin(a), std::sin(a), 4e-3f) << a;
    }
    // Powers of two whose step count ends in exactly .5 show the tie going to the even neighbour.
    int ties = 0;
    for (int k = -30; k <= 30; ++k)
    {
        // Scaling by a power of two only shifts the factor's bits, so the product is exact and at
        // most one k can end in .5.
        const float a = std::ldexp(1.0f, k);
        const double steps = static_cast<double>(a) * static_cast<double>(MATH_SineFactor);
        if (steps - std::floor(steps) != 0.5 || steps > 1e9)
        {
            continue;
        }
        ++ties;
        long long even = static_cast<long long>(std::floor(steps));
        if (even % 2 != 0)
        {
            ++even;
        }
        EXPECT_EQ(MATH_FastSin(a), MATH_SineTable[even % 1024]);
        // The outer modulo turns 1024 into 0 when the step count is a whole number of turns.
        EXPECT_EQ(MATH_FastSin(-a), MATH_SineTable[(1024 - even % 1024) % 1024]);
    }
    // Without a tie the loop above would pass without checking anything.
    EXPECT_GT(ties, 0);
}

TEST_F(FastTables, SineTableHoldsTheSamples)
{
    for (int i = 0; i < 1024; i += 31)
    {
        EXPECT_FLOAT_EQ(MATH_SineTable[i], static_cast<float>(std::sin(i * std::numbers::pi / 512.0)));
    }
}

TEST(MathInit, SeedsTheGeneratorWithOne)
{
    // A different seed first, so the test fails if MATH_Init merely continues the current
    // sequence.
    crt_srand(12345);
    MATH_Init();
    // The noise tables took 256 x 6 draws and the shuffle 255 more.
    Lcg lcg;
    EXPECT_EQ(lcg.Next(), 41);
    EXPECT_EQ(lcg.Next(), 18467);
    EXPECT_EQ(lcg.Next(), 6334);
    for (int i = 3; i < 256 * 6 + 255; ++i)
    {
        lcg.Next();
    }
    // One draw too many or too few in MATH_Init would put the two sequences out of step here.
    EXPECT_EQ(crt_rand(), lcg.Next());
}

TEST(MathInit, NoiseTablesFollowFromSeedOne)
{
    MATH_Init();
    const MATH_NoiseTableSet& t = MATH_NoiseTables;

    // First gradients, from the draws 41, 18467, 6334, 26500, 19169, 15724.
    EXPECT_EQ(t.g1[0], (41 % 512 - 256) / 256.0f);
    // For example 18467 % 512 is 35, so gx is -221 / 256.
    const float gx = (18467 % 512 - 256) / 256.0f, gy = (6334 % 512 - 256) / 256.0f;
    EXPECT_FLOAT_EQ(t.g2[0][0], gx / std::sqrt(gx * gx + gy * gy));
    EXPECT_FLOAT_EQ(t.g2[0][1], gy / std::sqrt(gx * gx + gy * gy));
    const float a = (26500 % 512 - 256) / 256.0f, b = (19169 % 512 - 256) / 256.0f, c = (15724 % 512 - 256) / 256.0f;
    const float l = std::sqrt(a * a + b * b + c * c);
    EXPECT_FLOAT_EQ(t.g3[0][0], a / l);
    EXPECT_FLOAT_EQ(t.g3[0][2], c / l);

    // The permutation, replayed with the independent generator.
    Lcg lcg;
    for (int i = 0; i < 256 * 6; ++i)
    {
        lcg.Next();
    }
    std::vector<int> p(256);
    for (int i = 0; i < 256; ++i)
    {
        p[i] = i;
    }
    for (int i = 255; i > 0; --i)
    {
        // The partner comes from all 256 positions, not just those up to i; the replay must match
        // that to give the same order.
        std::swap(p[i], p[lcg.Next() % 256]);
    }
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ(t.p[i], p[i]) << i;
    }
}

TEST(MathInit, NoiseTableInvariants)
{
    MATH_Init();
    const MATH_NoiseTableSet& t = MATH_NoiseTables;
    std::set<int> seen(t.p, t.p + 256);
    // 256 distinct integers with minimum 0 and maximum 255 can only be a permutation.
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 255);
    // The 514 entries repeat with period 256, so an index up to 513 needs no wrapping.
    for (int i = 0; i < 258; ++i)
    {
        EXPECT_EQ(t.p[256 + i], t.p[i]);
        EXPECT_EQ(t.g1[256 + i], t.g1[i]);
        EXPECT_EQ(t.g2[256 + i][1], t.g2[i][1]);
        EXPECT_EQ(t.g3[256 + i][2], t.g3[i][2]);
    }
    for (int i = 0; i < 514; ++i)
    {
        EXPECT_GE(t.g1[i], -1.0f);
        // The largest value is 255 / 256, as the remainder modulo 512 stops at 511.
        EXPECT_LT(t.g1[i], 1.0f);
        EXPECT_NEAR(std::hypot(t.g2[i][0], t.g2[i][1]), 1.0f, 1e-6f) << i;
        EXPECT_NEAR(std::sqrt(t.g3[i][0] * t.g3[i][0] + t.g3[i][1] * t.g3[i][1] + t.g3[i][2] * t.g3[i][2]), 1.0f, 1e-6f)
            << i;
    }
}

} // namespace fasttables_test
