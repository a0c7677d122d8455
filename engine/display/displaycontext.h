// stand-in: the display layer's context record; only the flags word that the engine clock reads.
#pragma once

#include <cstdint>

// Asks the engine clock for fixed 1-ms frames.
inline constexpr std::uint32_t DISP_CF_FIXED_STEP = 0x00800000;

struct DISP_DisplayContext
{
    std::uint32_t flags;
};
