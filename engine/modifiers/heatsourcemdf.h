// The heat-source modifier (type 33): every frame it registers a heat source with the renderer's heat
// shimmer, at its object's position plus an offset, with the shimmer's width, height and radius.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

inline constexpr std::uint32_t MDF_TYPE_HEAT_SOURCE = 33;

struct MDF_HeatSourceData
{
    MATH_Vector offset;
    float width;
    float height;
    float radius;
};

void MDF_HeatSource_Register();
