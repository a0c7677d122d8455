// Small steps on the values the enemy procedures keep: ranges, vectors on the ground, the animation's
// progress and countdowns.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/vectors.h"

#include <cstdint>
#include <optional>

struct OBJ_GameObject;

namespace scripts::common
{

bool InRange(std::int32_t value, std::int32_t first, std::int32_t last);
bool IsZero(const MATH_Vector& v);
float DistanceSqXY(const MATH_Vector& a, const MATH_Vector& b);
// The frame of animation player 0 over its frame count (0 without frames).
float Progress(OBJ_GameObject* object);
// A timer counted down by t, never below 0; a timer at 0 or below stays as it is.
float CountDown(float value, float t);

// What every enemy answers first when asked for its information, in this order: bit 0x1 its kind, 0x2 its
// hit points, 0x4 their maximum, 0x10 its allied type, 0x80 its mode.
struct InfoIdentity
{
    std::int32_t kind;
    std::int32_t hp;
    std::int32_t hpMax;
    std::int32_t allied;
    std::int32_t mode;
};
// The answer of the first of those bits that is asked; none when none of them is.
std::optional<std::int32_t> Info_Identity(std::int32_t flags, const InfoIdentity& identity);

} // namespace scripts::common
