/*
 * Stateless helpers on plain values: range, zero and distance tests, animation progress, a timer
 * step and the first reply to an information request.
 */
#include "scripts/enemies/common/common_values.h"

#include "engine/ai/natives/aianimation.h"

namespace scripts::common
{

bool InRange(std::int32_t value, std::int32_t first, std::int32_t last)
{
    return value >= first && value <= last;
}

bool IsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

float DistanceSqXY(const MATH_Vector& a, const MATH_Vector& b)
{
    // z is left out and no root is taken, so limits must be squared too: offsets 3 and 4 give 25,
    // not 5.
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float Progress(OBJ_GameObject* object)
{
    const std::int32_t count = AI_Ani_GetFrameCount(object, 0);
    return count > 0 ? AI_Ani_GetFrame(object, 0) / static_cast<float>(count) : 0.0f;
}

float CountDown(float value, float t)
{
    return value > 0.0f ? (value - t > 0.0f ? value - t : 0.0f) : value;
}

std::optional<std::int32_t> Info_Identity(std::int32_t flags, const InfoIdentity& identity)
{
    // The lowest listed bit wins: flags 0x6 return hp, and hpMax is not reached.
    if (flags & 0x1)
    {
        return identity.kind;
    }
    if (flags & 0x2)
    {
        return identity.hp;
    }
    if (flags & 0x4)
    {
        return identity.hpMax;
    }
    if (flags & 0x10)
    {
        return identity.allied;
    }
    if (flags & 0x80)
    {
        return identity.mode;
    }
    return std::nullopt;
}

} // namespace scripts::common
