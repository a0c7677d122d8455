// What the player's edge probes share: the query slot they fill, the hit type of an edge and the edge-flag
// groups they test.
#pragma once

#include "engine/base/mathtypes.h"

#include <cmath>
#include <cstdint>

namespace scripts::Talvan
{

inline constexpr std::int32_t kProbeSlot = 0;
inline constexpr std::int32_t kEdgeHit = 1;
// Every edge a hand can take.
inline constexpr std::int32_t kEdgeFlags = 0x4FF40F;
// Edges taken from either side: a normal facing away is turned round.
inline constexpr std::int32_t kTwoSidedFlags = 0x4C1400;

inline float FlatDistance(const MATH_Vector& a, const MATH_Vector& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace scripts::Talvan
