// The box's three axes, its six blocker slots and the direction numbers the player's scripts use.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;

namespace scripts::IO_Box
{

// Slots of mao_Blockers.
enum Slot : std::uint32_t
{
    kSlotPlusS = 0,
    kSlotMinusS = 1,
    kSlotPlusX = 2,
    kSlotMinusX = 3,
    kSlotPlusZ = 4,
    kSlotMinusZ = 5,
};

// The sight from the extra matrix, and the first and third rows of the world matrix.
struct Axes
{
    MATH_Vector s;
    MATH_Vector x;
    MATH_Vector z;
};

Axes AxesOf(OBJ_GameObject* box);
// The unit direction a slot blocks.
MATH_Vector DirectionOfSlot(const Axes& axes, Slot slot);

// A direction number (0 +Z, 1 -Z, 2 +X, 3 -X, 4 -S, 5 +S) and its slot.
struct Direction
{
    std::int32_t number;
    Slot slot;
};
// The direction a vector mostly points along: Z first, then S, then X.
Direction DominantDirection(const Axes& axes, const MATH_Vector& v);

} // namespace scripts::IO_Box
