/*
 * Fills the lookup tables once at start-up and answers sine and cosine from them. The root and
 * reciprocal tables store only mantissa bits, because the inline functions in the header work out
 * the exponent themselves and add the two. The noise tables are random gradients plus a shuffled
 * permutation, drawn from the shared C-library generator, so the seed and the exact order of draws
 * decide their contents.
 */
#include "engine/base/fasttables.h"

#include "platform/crtrand.h"

#include <bit>
#include <cmath>
#include <numbers>

std::uint32_t MATH_FastSqrtTable[2048];
std::uint32_t MATH_FastInvSqrtTable[2048];
std::uint32_t MATH_FastReciprocalTable[1024];
float MATH_SineTable[1024];
MATH_NoiseTableSet MATH_NoiseTables;

namespace
{
constexpr std::uint32_t kMantissa = 0x007FFFFF;
constexpr std::uint32_t kExponentUnit = 0x00800000;

// Drops sign and exponent: 0.6667 and 1.3333 leave the same bits, so callers may scale a value by
// a power of two freely.
std::uint32_t MantissaOf(double value)
{
    return std::bit_cast<std::uint32_t>(static_cast<float>(value)) & kMantissa;
}

// 1 + i / 1024, in float.
double Step(int i)
{
    return static_cast<double>(1.0f + static_cast<float>(i) / 1024.0f);
}

void FillTables()
{
    for (int i = 0; i < 1024; ++i)
    {
        const double f = Step(i);
        // The lower half serves odd powers of two, whose halved exponent is cut down by the mask
        // in MATH_FastInvSqrt; the added unit restores it. For x = 2 the exponent field gives
        // 0.25, the unit makes it 0.5, and the mantissa of 1.4142 yields 0.7071.
        MATH_FastInvSqrtTable[i] = MantissaOf(std::numbers::sqrt2 / std::sqrt(f)) + kExponentUnit;
        MATH_FastInvSqrtTable[1024 + i] = MantissaOf(2.0 / std::sqrt(f));
    }
    // 2 / sqrt(1) has no mantissa bits: the carry makes the exponent right.
    MATH_FastInvSqrtTable[1024] = kExponentUnit;

    for (int i = 0; i < 1024; ++i)
    {
        MATH_FastReciprocalTable[i] = MantissaOf(1.0 / Step(i));
    }
    // The reciprocal of 1 has no mantissa bits, while the lookup's exponent field stands for 0.5
    // there; the extra unit brings it to 1.
    MATH_FastReciprocalTable[0] = kExponentUnit;

    for (int i = 0; i < 1024; ++i)
    {
        const double f = Step(i);
        MATH_FastSqrtTable[i] = MantissaOf(std::numbers::sqrt2 * std::sqrt(f));
        // The upper half serves even powers of two, as the exponent bias 127 is odd: x = 4 has
        // index 1024, exponent field 2 and mantissa 0, giving 2.
        MATH_FastSqrtTable[1024 + i] = MantissaOf(std::sqrt(f));
    }

    for (int i = 0; i < 1024; ++i)
    {
        MATH_SineTable[i] = static_cast<float>(std::sin(i * (std::numbers::pi / 512.0)));
    }
}

// One gradient component: ((r mod 512) - 256) / 256 with r a fresh draw.
float Component()
{
    // Ranges from -1 (r = 0) to 0.99609375 (r = 511), so +1 never occurs.
    return static_cast<float>(crt_rand() % 512 - 256) / 256.0f;
}

void Normalize(float* v, int n)
{
    float sumSq = 0.0f;
    for (int k = 0; k < n; ++k)
    {
        sumSq += v[k] * v[k];
    }
    const float s = std::sqrt(sumSq);
    for (int k = 0; k < n; ++k)
    {
        v[k] = v[k] / s;
    }
}

// The table index of an angle: the integer nearest angle x 512 / pi, ties to even, wrapped to 0..1023.
std::uint32_t SineIndex(float angle)
{
    // The low bits are in two's complement, so the callers' mask of 1023 does the wrapping: -pi /
    // 2 gives -256, which becomes 768, where the sine is -1.
    const double sum = static_cast<double>(angle) * static_cast<double>(MATH_SineFactor) + MATH_RoundingConstant;
    return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(sum));
}
} // namespace

void MATH_InitNoiseTables()
{
    MATH_NoiseTableSet& t = MATH_NoiseTables;
    int i = 0;
    for (; i < 256; ++i)
    {
        t.p[i] = i;
        // Six draws per entry, in the order g1, g2, g3; changing that order changes every later
        // value and the permutation.
        t.g1[i] = Component();
        for (float& c : t.g2[i])
        {
            c = Component();
        }
        Normalize(t.g2[i], 2);
        for (float& c : t.g3[i])
        {
            c = Component();
        }
        Normalize(t.g3[i], 3);
    }
    // Starts with i at 256, so it swaps entries 255 down to 1. Swapping keeps p a permutation of
    // 0..255.
    while (--i)
    {
        const int j = crt_rand() % 256;
        const std::int32_t k = t.p[i];
        t.p[i] = t.p[j];
        t.p[j] = k;
    }
    // Must run upwards: the last two turns read entries 256 and 257, which the first two turns
    // wrote.
    for (i = 0; i < 258; ++i)
    {
        t.p[256 + i] = t.p[i];
        t.g1[256 + i] = t.g1[i];
        t.g2[256 + i][0] = t.g2[i][0];
        t.g2[256 + i][1] = t.g2[i][1];
        for (int k = 0; k < 3; ++k)
        {
            t.g3[256 + i][k] = t.g3[i][k];
        }
    }
}

void MATH_Init()
{
    // Reseeding gives the same noise on every run, and restarts the sequence for any other user of
    // this generator.
    crt_srand(1);
    FillTables();
    MATH_InitNoiseTables();
}

float MATH_FastSin(float angle)
{
    return MATH_SineTable[SineIndex(angle) & 1023];
}

float MATH_FastCos(float angle)
{
    // A quarter turn is 256 of the 1024 steps, so cosine reads the sine table that far ahead.
    return MATH_SineTable[(SineIndex(angle) + 256) & 1023];
}
