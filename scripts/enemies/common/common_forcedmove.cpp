/*
 * Works out one time step of a forced move or a knockback and leaves applying it to the caller.
 * ForcedMove_Update ramps the speed first, then slides between two points for kind 4 or pushes
 * along the direction for the other kinds. The running times live in the structures passed in and
 * are counted down on each call, so a second call in a step would use up time twice.
 */
#include "scripts/enemies/common/common.h"

#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/levels/levels.h"

#include <algorithm>

namespace scripts::common
{
namespace
{
// The push speed ramps toward its aim while a push lasts, and falls once it is over.
float RampedSpeed(const ForcedMove& m, float dt)
{
    if (m.duration > 0.0f && m.speed < m.aimedSpeed)
    {
        // With speed 1, aim 3, rise 4 and a dt of 0.25 this gives 2, then 3, where the aim caps
        // it.
        return std::min(m.speed + dt * m.rise, m.aimedSpeed);
    }
    if (m.duration <= 0.0f || m.speed > m.aimedSpeed)
    {
        return std::max(m.speed - dt * m.fall, 0.0f);
    }
    return m.speed;
}

ForcedMoveStep Slide(ForcedMove& m, const MATH_Vector& position, float dt)
{
    ForcedMoveStep step;
    if (m.remaining <= 0.0f)
    {
        return step;
    }
    if (levels::AI_Vec_IsEqual(position, m.end) != 0)
    {
        step.stop = true;
        return step;
    }
    m.remaining -= dt;
    if (m.remaining >= 0.0f)
    {
        // The share of the way covered: 0.5 remaining of a duration of 2 gives 0.75.
        const float u = 1.0f - std::max(m.remaining / m.duration, 0.0f);
        AI_Vec_Lerp(&m.start, &m.end, u, &step.point);
        step.place = true;
    }
    step.stop = m.remaining <= 0.0f;
    return step;
}

ForcedMoveStep Push(ForcedMove& m, float dt)
{
    ForcedMoveStep step;
    if (m.duration <= 0.0f)
    {
        return step;
    }
    m.duration = std::max(m.duration - dt, 0.0f);
    MATH_Vector d = m.direction;
    if (d.x == 0.0f && d.y == 0.0f)
    {
        return step;
    }
    AI_Vec_NormalizeXY(&d);
    const float s = std::min(dt * m.speed, 0.1f);
    AI_Vec_SetLength(&d, s);
    step.by = COL_Mul(d, s);
    step.move = true;
    step.stop = m.duration == 0.0f;
    return step;
}
} // namespace

MATH_Vector ForcedMove_Direction(std::int32_t kind, ObjRef toward, const MATH_Vector& direction,
                                 const MATH_Vector& sight, const MATH_Vector& position)
{
    switch (kind)
    {
    case 1:
        // The length is left as it is, since Push normalizes the direction.
        return ObjectOf(toward) ? COL_Sub(PositionOf(toward), position) : MATH_Vector{};
    case 2:
        return direction;
    case 3:
        return sight;
    default:
        return {};
    }
}

ForcedMoveStep ForcedMove_Update(ForcedMove& m, const MATH_Vector& position, float dt)
{
    m.speed = RampedSpeed(m, dt);
    return m.kind == 4 ? Slide(m, position, dt) : Push(m, dt);
}

bool Knockback_Update(Knockback& k, const MATH_Vector& direction, float speed, float dt, MATH_Vector* velocity)
{
    k.time = std::max(k.time - dt, 0.0f);
    if (k.time <= 0.0f)
    {
        k.on = false;
        return false;
    }
    if (k.ramp < 1.0f)
    {
        // Full strength takes a tenth of a second: a dt of 0.02 adds 0.2 a call.
        k.ramp = std::min(k.ramp + 10.0f * dt, 1.0f);
    }
    *velocity = direction;
    // The length includes dt, so it is the distance for this step: speed 5, dt 0.02 and ramp 0.5
    // give 0.05.
    AI_Vec_SetLength(velocity, dt * speed * k.ramp);
    return true;
}

} // namespace scripts::common
