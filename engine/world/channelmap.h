// Channel maps: for each of up to 64 channel positions of an animated object, the channel's id and the
// group member whose visual it shows. Loaded once per key and shared through a use count.
#pragma once

#include <cstdint>

inline constexpr int ANI_MAX_CHANNELS = 64;
// A position's model byte when the channel shows no member of its group.
inline constexpr std::uint8_t ANI_NO_MODEL = 0xFF;

struct ANI_ChannelMap
{
    std::uint16_t useCount;
    std::uint16_t count; // at most 64
    std::uint8_t ids[ANI_MAX_CHANNELS];
    std::uint8_t models[ANI_MAX_CHANNELS];
};

// Loader callback: the record is filled with 0xFF, then the count and the entries are read; entries past
// the 64th and positions of 64 or more are skipped. Null for a block cut short.
void* ANI_LoadChannelMap(std::uint32_t position);
