// Noise scale: while its object is drawn, each axis of its scale wanders between a minimum and a maximum
// by gradient noise of the game time; the object's own scale comes back after the draw.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

inline constexpr std::uint32_t MDF_TYPE_NOISE_SCALE = 26;

struct MDF_NoiseScaleData
{
    MATH_Vector minimum;
    MATH_Vector maximum;
    MATH_Vector rates;
    MATH_Vector current;
    MATH_Vector saved;
};

void MDF_NoiseScale_Register();
