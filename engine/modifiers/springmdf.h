// Spring mount: an attached object's position hangs on a damped spring around its rest offset in its
// father's frame, pulled by a constant force and the level's force fields, kept inside a box in the
// father's axes.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

inline constexpr std::uint32_t MDF_TYPE_SPRING = 19;

inline constexpr std::uint32_t MDF_SPRING_INITIALISED = 0x1;
inline constexpr std::uint32_t MDF_SPRING_OBJECT_AXES = 0x4;

struct MDF_SpringData
{
    std::uint32_t state;
    float stiffness;
    float damping;
    float fieldScale;
    MATH_Vector boxMin;
    MATH_Vector boxMax;
    MATH_Vector constantForce;
    MATH_Vector restPrevious;
    MATH_Vector positionOlder;
    MATH_Vector positionLast;
    MATH_Vector restOffset;
};

void MDF_Spring_Register();
