/*
 * Translates between world vectors, the box's blocker slots and the direction numbers. AxesOf
 * reads the axes afresh from the object, and the other two functions work on that copy, so it has
 * to be taken again once the box has turned.
 */
#include "scripts/objects/io_box_directions.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/vec3.h"

#include <cmath>

namespace scripts::IO_Box
{
namespace
{
// About the cosine of 45 degrees, which holds only for vectors of unit length.
constexpr float kDominant = 0.707f;

MATH_Vector Signed(const MATH_Vector& v, bool plus)
{
    return plus ? v : MATH_Vector{-v.x, -v.y, -v.z};
}
} // namespace

Axes AxesOf(OBJ_GameObject* box)
{
    Axes axes{};
    AI_Obj_GetExtraSight(box, &axes.s);
    AI_Obj_GetWorldAxisX(box, &axes.x);
    AI_Obj_GetWorldAxisZ(box, &axes.z);
    return axes;
}

MATH_Vector DirectionOfSlot(const Axes& axes, Slot slot)
{
    switch (slot)
    {
    case kSlotPlusS:
    case kSlotMinusS:
        return Signed(axes.s, slot == kSlotPlusS);
    case kSlotPlusX:
    case kSlotMinusX:
        return Signed(axes.x, slot == kSlotPlusX);
    default:
        return Signed(axes.z, slot == kSlotPlusZ);
    }
}

// A unit vector with 0.6 along z and 0.8 along s fails the first test and gives number 5 with
// kSlotPlusS. X has no threshold, so it takes whatever is left, and a zero vector gives +X.
Direction DominantDirection(const Axes& axes, const MATH_Vector& v)
{
    const float z = MATH_Vec3Dot(&v, &axes.z);
    if (std::fabs(z) >= kDominant)
    {
        return z >= 0.0f ? Direction{0, kSlotPlusZ} : Direction{1, kSlotMinusZ};
    }
    const float s = MATH_Vec3Dot(&v, &axes.s);
    if (std::fabs(s) >= kDominant)
    {
        return s >= 0.0f ? Direction{5, kSlotPlusS} : Direction{4, kSlotMinusS};
    }
    return MATH_Vec3Dot(&v, &axes.x) >= 0.0f ? Direction{2, kSlotPlusX} : Direction{3, kSlotMinusX};
}

} // namespace scripts::IO_Box
