/*
 * Mixes 16-bit samples either straight into a 16-bit buffer or through a 32-bit one. On the second
 * path widening overwrites the buffer, so it has to come before accumulation, and clamping comes
 * last.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/sndmixkernels.h"

#include <algorithm>

namespace
{
std::int16_t Saturate(std::int32_t value)
{
    return static_cast<std::int16_t>(std::clamp(value, std::int32_t{-32768}, std::int32_t{32767}));
}
}

void SND_MixAddSaturate(std::int16_t* destination, const std::int16_t* source, std::size_t samples)
{
    for (std::size_t i = 0; i < samples; ++i)
    {
        destination[i] = Saturate(std::int32_t{destination[i]} + source[i]);
    }
}

void SND_MixWiden(std::int32_t* destination, const std::int16_t* source, std::size_t samples)
{
    for (std::size_t i = 0; i < samples; ++i)
    {
        destination[i] = source[i];
    }
}

void SND_MixAccumulate(std::int32_t* destination, const std::int16_t* source, std::size_t samples)
{
    for (std::size_t i = 0; i < samples; ++i)
    {
        destination[i] += source[i];
    }
}

// Clamping once, after the sum, keeps peaks that cancel: 30000 + 10000 - 20000 gives 20000, where
// saturating at each addition gives 12767.
void SND_MixClamp(std::int16_t* destination, const std::int32_t* source, std::size_t samples)
{
    for (std::size_t i = 0; i < samples; ++i)
    {
        destination[i] = Saturate(source[i]);
    }
}
