/*
 * Compares two vectors by testing that the difference of each pair of components is zero.
 */
#include "scripts/levels/levels.h"

#include <bit>

namespace scripts::levels
{
namespace
{
bool IsZero(float difference)
{
    // The mask drops the sign bit, so -0 passes; a NaN difference, as from infinity minus
    // infinity, fails.
    return (std::bit_cast<std::uint32_t>(difference) & 0x7FFFFFFFu) == 0;
}
} // namespace

std::int32_t AI_Vec_IsEqual(const MATH_Vector& a, const MATH_Vector& b)
{
    return IsZero(a.x - b.x) && IsZero(a.y - b.y) && IsZero(a.z - b.z) ? 1 : 0;
}

} // namespace scripts::levels
