// The ripple field: a damped wave on a grid of 16-bit heights that animates a water texture, with walls
// that hold their cells flat.
#pragma once

#include <cstdint>

inline constexpr std::int16_t RPL_MAX_HEIGHT = 8192;

struct RPL_RippleField
{
    std::uint32_t width;  // cells
    std::uint32_t height; // cells
    std::int16_t* current;
    std::int16_t* previous; // the two grids swap every step
    // Per row a count byte, then that many column indices.
    const std::uint8_t* wallMask;
    std::uint32_t wallMaskLength;
    std::uint8_t* shade;
    std::uint32_t* image;
    std::uint16_t texture;
};

// Sets every walled cell of the current grid to 0; nothing when the mask does not describe the field.
void RPL_ApplyWalls(RPL_RippleField* field);
// One wave step, then the shading and the image handed to the display.
void RPL_Step(RPL_RippleField* field);
