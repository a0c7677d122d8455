// Profile chunk bodies written from the format: a 16-bit version then 32-bit little-endian words (floats
// as their IEEE single bits), cut after any number of words.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

inline std::uint32_t FloatWord(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

std::string ChunkBodyBytes(std::uint16_t version, const std::vector<std::uint32_t>& words);
