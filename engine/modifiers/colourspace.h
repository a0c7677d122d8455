// stand-in: the object modifiers' colour tools are not built yet; this is their colour-space conversion
// from hue, saturation and lightness to three bytes, as the renderer's colour curve needs it.
#pragma once

#include <cstdint>

// Hue in units of 60 degrees times 32768 (wrapped to one turn), saturation and lightness with 1.0 = 32768.
void MDF_HslToRgb(std::uint8_t* outRed, std::uint8_t* outGreen, std::uint8_t* outBlue, std::int32_t hue,
                  std::int32_t saturation, std::int32_t lightness);
