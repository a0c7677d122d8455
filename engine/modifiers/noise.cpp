#include "engine/modifiers/noise.h"

#include <cmath>
#include <cstdint>

namespace
{
// The integer hash, in 32-bit arithmetic that wraps.
std::uint32_t Hash(std::int32_t n)
{
    std::uint32_t x = static_cast<std::uint32_t>(n);
    x ^= x << 13;
    return (x * (x * x * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
}

float Hash01(std::int32_t n)
{
    return static_cast<float>(Hash(n)) / 2147483648.0f;
}

// A knot's shift from its integer place.
float KnotShift(std::int32_t j, float jitter)
{
    return jitter * (Hash01(17 * j) - 0.5f);
}
} // namespace

float MDF_ValueNoise(float x)
{
    const float f = std::floor(x);
    const auto k = static_cast<std::int32_t>(f);
    const float frac = x - f;
    return (1.0f - frac) * Hash01(k) + frac * Hash01(k + 1);
}

float MDF_JitterNoise(float x, float bias, float jitter, float amplitudeJitter)
{
    const float f = std::floor(x);
    const auto k = static_cast<std::int32_t>(f);
    const float frac = x - f;
    std::int32_t cell = k;
    float l = frac;
    if (jitter != 0.0f)
    {
        const float r = KnotShift(k, jitter);
        const float t = KnotShift(k + 1, jitter) + 1.0f;
        float start = r;
        float end = t;
        float position = frac;
        if (frac < r)
        {
            cell = k - 1;
            start = KnotShift(k - 1, jitter);
            end = r + 1.0f;
            position = frac + 1.0f;
        }
        else if (frac > t)
        {
            cell = k + 1;
            start = t - 1.0f;
            end = KnotShift(k + 2, jitter) + 1.0f;
            position = frac - 1.0f;
        }
        l = (position - start) / (end - start);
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
    const float s = l * l * (3.0f - 2.0f * l);
    if (amplitudeJitter == 0.0f)
    {
        return s;
    }
    const std::int32_t even = (cell & 1) ? cell + 1 : cell;
    const std::int32_t odd = (cell & 1) ? cell : cell + 1;
    const float low = amplitudeJitter * Hash01(97 * even) * 0.5f;
    const float highCut = amplitudeJitter * Hash01(97 * odd) * 0.5f;
    return low + s * (1.0f - low - highCut);
}
