// The material level animation modifier (type 37): while its owner's geometry is drawn, it writes a
// texture offset (scrolling, wobbling) or a transparency for one material level into the display
// context, and clears them after the draw.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t MDF_TYPE_LEVEL_ANIM = 37;

// Kinds: 0 a wave in a window of a period, 1 noise offsets, 2 a three-segment transparency ramp, 3 noise
// transparency, 4 a linear ramp in a window of a period.
struct MDF_LevelAnimData
{
    std::uint32_t axisFlags; // 0x1 the u offset, 0x2 the v offset
    std::uint32_t kind;
    std::uint32_t level;
    // A to H, by kind; the bytes D and H of kind 1 are held as floats.
    float values[8];
};

void MDF_LevelAnim_Register();
