// The mixer's sample loops over 16-bit samples with saturation to [-32768, 32767]; written as plain loops
// that the compiler turns into vector code.
#pragma once

#include <cstddef>
#include <cstdint>

void SND_MixAddSaturate(std::int16_t* destination, const std::int16_t* source, std::size_t samples);
void SND_MixWiden(std::int32_t* destination, const std::int16_t* source, std::size_t samples);
void SND_MixAccumulate(std::int32_t* destination, const std::int16_t* source, std::size_t samples);
void SND_MixClamp(std::int16_t* destination, const std::int32_t* source, std::size_t samples);
