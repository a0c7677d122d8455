#include "engine/modifiers/noise.h"

#include "engine/base/fasttables.h"

#include <bit>
#include <cmath>

namespace
{
// Inputs come from data and scripts: NaN and values past the int range saturate instead of being
// undefined conversions.
std::int32_t Truncate(float x)
{
    // One test for the common case: NaN fails it too.
    if (x > -2147483648.0f && x < 2147483520.0f) [[likely]]
    {
        return static_cast<std::int32_t>(x);
    }
    if (!(x == x))
    {
        return 0;
    }
    return x > 0.0f ? 2147483647 : -2147483647 - 1;
}

// The hash wraps in 32 bits, so it is computed unsigned.
std::uint32_t Hash(std::int32_t value)
{
    std::uint32_t n = static_cast<std::uint32_t>(value);
    n ^= n << 13;
    return (n * (n * n * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
}

// The fraction left by a truncation: in [0, 1] for any input, a saturated one included.
float Fraction(float x, std::int32_t whole)
{
    const float f = x - static_cast<float>(whole);
    return f >= 0.0f ? (f <= 1.0f ? f : 1.0f) : 0.0f;
}

// Truncate and Fraction together. The noises offset their inputs to be positive, so the common case
// needs neither the saturation nor the clamp. Non-negative floats order as their bits do, and a negative
// input (sign bit set) or NaN has bits above every such float: one unsigned compare of the bits keeps a
// non-negative input below the range's last float, before any conversion.
void Split(float x, std::int32_t* whole, float* fraction)
{
    if (std::bit_cast<std::uint32_t>(x) < std::bit_cast<std::uint32_t>(2147483520.0f)) [[likely]]
    {
        const std::int32_t w = static_cast<std::int32_t>(x);
        *whole = w;
        *fraction = x - static_cast<float>(w);
        return;
    }
    *whole = Truncate(x);
    *fraction = Fraction(x, *whole);
}

float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

float Knot(std::int32_t j, float jitter)
{
    return jitter * (MATH_HashNoise01(static_cast<std::int32_t>(17u * static_cast<std::uint32_t>(j))) - 0.5f);
}

// The permutation holds 0 to 255: read unsigned, its entries index the tables without sign extension.
std::uint32_t Permuted(std::uint32_t k)
{
    return static_cast<std::uint32_t>(MATH_NoiseTables.p[k]);
}

std::int32_t Times97(std::int32_t n)
{
    return static_cast<std::int32_t>(97u * static_cast<std::uint32_t>(n));
}
} // namespace

float MATH_GradientNoise1(float x)
{
    const float t = x + 4096.0f;
    std::int32_t i;
    float r0;
    Split(t, &i, &r0);
    const float r1 = r0 - 1.0f;
    const MATH_NoiseTableSet& tables = MATH_NoiseTables;
    // Unsigned, so that a saturated whole part (the int maximum) steps to its next cell without overflow.
    const std::uint32_t b = static_cast<std::uint32_t>(i);
    const float u = r0 * tables.g1[Permuted(b & 255u)];
    const float v = r1 * tables.g1[Permuted((b + 1u) & 255u)];
    const float s = r0 * r0 * (3.0f - 2.0f * r0);
    return u + (v - u) * s;
}

float MATH_HashNoise01(std::int32_t n)
{
    return static_cast<float>(Hash(n)) / 2147483648.0f;
}

float MATH_SmoothHashNoise(std::int32_t n)
{
    const auto noise = [](std::int32_t k) { return 1.0f - static_cast<float>(Hash(k)) / 1073741824.0f; };
    const std::uint32_t u = static_cast<std::uint32_t>(n);
    return noise(n) / 2.0f + noise(static_cast<std::int32_t>(u - 1u)) / 4.0f +
           noise(static_cast<std::int32_t>(u + 1u)) / 4.0f;
}

float MATH_ValueNoise1(float x)
{
    std::int32_t k = Truncate(x);
    if (x < 0.0f && k > -2147483647 - 1)
    {
        --k;
    }
    const float f = Fraction(x, k);
    const std::int32_t next = static_cast<std::int32_t>(static_cast<std::uint32_t>(k) + 1u);
    return (1.0f - f) * MATH_SmoothHashNoise(k) + f * MATH_SmoothHashNoise(next);
}

float MATH_JitterWave(float x, float bias, float jitter, float amplitudeJitter)
{
    const float f = std::floor(x);
    const std::int32_t k = Truncate(f);
    const float frac = Fraction(x, k);
    std::int32_t cell = k;
    float l = frac;
    if (jitter != 0.0f)
    {
        const float r = Knot(k, jitter);
        const float t = Knot(k + 1, jitter) + 1.0f;
        float start = r;
        float end = t;
        float position = frac;
        if (frac < r)
        {
            cell = k - 1;
            start = Knot(k - 1, jitter);
            end = r + 1.0f;
            position = frac + 1.0f;
        }
        else if (frac > t)
        {
            cell = k + 1;
            start = t - 1.0f;
            end = Knot(k + 2, jitter) + 1.0f;
            position = frac - 1.0f;
        }
        // A jitter above 1 can fold a cell onto itself: its wave then stays at the cell's start.
        l = end > start ? (position - start) / (end - start) : 0.0f;
        l = l < 0.0f ? 0.0f : l > 1.0f ? 1.0f : l;
    }
    if (cell & 1)
    {
        l = 1.0f - l;
    }
    if (bias < 0.0f)
    {
        l = (bias + 1.0f) * l / (bias * l + 1.0f);
    }
    else if (bias > 0.0f)
    {
        l = l / (bias * l + 1.0f - bias);
    }
    const float s = Smooth(l);
    if (amplitudeJitter == 0.0f)
    {
        return s;
    }
    const std::int32_t even = (cell & 1) ? cell + 1 : cell;
    const std::int32_t odd = (cell & 1) ? cell : cell + 1;
    const float low = amplitudeJitter * MATH_HashNoise01(Times97(even)) * 0.5f;
    const float highCut = amplitudeJitter * MATH_HashNoise01(Times97(odd)) * 0.5f;
    return low + s * (1.0f - low - highCut);
}

float MDF_GradientNoise2D(float x, float y)
{
    const MATH_NoiseTableSet& tables = MATH_NoiseTables;
    const float tx = x + 4096.0f;
    const float ty = y + 4096.0f;
    std::int32_t ix, iy;
    float rx0, ry0;
    Split(tx, &ix, &rx0);
    Split(ty, &iy, &ry0);
    const std::uint32_t bx0 = static_cast<std::uint32_t>(ix) & 255u;
    const std::uint32_t bx1 = (bx0 + 1u) & 255u;
    const std::uint32_t by0 = static_cast<std::uint32_t>(iy) & 255u;
    const std::uint32_t by1 = (by0 + 1u) & 255u;
    const float rx1 = rx0 - 1.0f;
    const float ry1 = ry0 - 1.0f;
    const std::uint32_t i = Permuted(bx0);
    const std::uint32_t j = Permuted(bx1);
    const std::uint32_t b00 = Permuted(i + by0);
    const std::uint32_t b10 = Permuted(j + by0);
    const std::uint32_t b01 = Permuted(i + by1);
    const std::uint32_t b11 = Permuted(j + by1);
    const float sx = Smooth(rx0);
    const float sy = Smooth(ry0);
    const auto at = [&](std::uint32_t b, float rx, float ry) { return rx * tables.g2[b][0] + ry * tables.g2[b][1]; };
    float u = at(b00, rx0, ry0);
    float v = at(b10, rx1, ry0);
    const float a = u + sx * (v - u);
    u = at(b01, rx0, ry1);
    v = at(b11, rx1, ry1);
    const float b = u + sx * (v - u);
    return a + sy * (b - a);
}
