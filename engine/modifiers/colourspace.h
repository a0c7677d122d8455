// The modifiers' colour-space conversion from hue, saturation and lightness to three bytes, in 1.15 fixed
// point (32768 = 1.0); the renderer's colour curve uses it too.
#pragma once

#include <cstdint>

// Hue in six sectors of 32768. Every byte is 0 when the hue lies outside [0, 6 x 32768) or m2 <= 0.
void MDF_HslToRgb(std::uint8_t* outRed, std::uint8_t* outGreen, std::uint8_t* outBlue, std::int32_t hue,
                  std::int32_t saturation, std::int32_t lightness);
// Keeps the lightness of the colour and replaces its hue and saturation (factors of 1.0 = 32768), the
// saturation scaled down in the upper half of the lightness range.
void DISP_RgbToHslToRgb(std::uint8_t* outRed, std::uint8_t* outGreen, std::uint8_t* outBlue, int red, int green,
                        int blue, float hue, float saturation);
