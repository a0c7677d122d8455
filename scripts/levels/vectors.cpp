// stand-in: see vectors.h.
#include "scripts/levels/vectors.h"

namespace scripts::levels
{

std::int32_t AI_Vec_IsEqual(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z ? 1 : 0;
}

} // namespace scripts::levels
