// The surface table of a script folder: one row per procedure that other models call, with a caller
// that passes the given actor and the k-th hostile value of every other argument. The sweeps call each
// row on every kind of actor.
#pragma once

#include "scripts/kit/objref.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <span>

namespace scripts
{

struct SurfaceRow
{
    const char* name;
    void (*call)(ObjRef actor, int k);
};

using Surface = std::span<const SurfaceRow>;

// Values that arguments, variables and message fields may hold when they come from data.
inline constexpr std::int32_t kHostileInts[] = {-1, 0, 1, 7, 1000, INT_MIN, INT_MAX};
inline constexpr float kHostileFloats[] = {0.0f, -0.0f, -1.0f, 1e30f, NAN};

constexpr std::int32_t HostileInt(int k)
{
    return kHostileInts[static_cast<unsigned>(k) % std::size(kHostileInts)];
}
constexpr float HostileFloat(int k)
{
    return kHostileFloats[static_cast<unsigned>(k) % std::size(kHostileFloats)];
}

} // namespace scripts
