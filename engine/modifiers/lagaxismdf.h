// Lagging axis: an attached object's third axis trails behind the object's motion and eases back to its
// rest direction in its father's frame.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_TYPE_LAG_AXIS = 13;

struct MDF_LagAxisData
{
    OBJ_GameObject* father; // null until the first reinitialisation
    float rateX;
    float rateY;
    float rateZ;
    MATH_Vector restAxis;
};

void MDF_LagAxis_Register();
