// A grid path copied out of a copy's AI array for the bodies that work on plain points, and stored back:
// as many points as the array's dimension word and its layout allow, never more than a search writes.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace scripts::common
{

struct PathBuffer
{
    static constexpr std::int32_t kRoom = 30;
    MATH_Vector points[kRoom] = {};
    std::int32_t size = 0;
    std::span<MATH_Vector> span() { return {points, static_cast<std::size_t>(size)}; }
};

// The points the array holds (none without an instance).
inline std::int32_t PathRoom(const AI_Instance* self, Array<MATH_Vector> path)
{
    const std::uint32_t word = Get(self, Var<std::uint32_t>{path.offset});
    return static_cast<std::int32_t>(std::min({word, path.count, static_cast<std::uint32_t>(PathBuffer::kRoom)}));
}

inline PathBuffer LoadPath(const AI_Instance* self, Array<MATH_Vector> path)
{
    PathBuffer buffer;
    buffer.size = PathRoom(self, path);
    for (std::int32_t i = 0; i < buffer.size; ++i)
    {
        buffer.points[i] = GetAt(self, path, i);
    }
    return buffer;
}

// Stores the first count points (at most the array's room); the number stored.
inline std::int32_t StorePath(AI_Instance* self, Array<MATH_Vector> path, const PathBuffer& buffer, std::int32_t count)
{
    const std::int32_t n = std::min({count, PathRoom(self, path), PathBuffer::kRoom});
    for (std::int32_t i = 0; i < n; ++i)
    {
        SetAt(self, path, i, buffer.points[i]);
    }
    return n;
}

} // namespace scripts::common
