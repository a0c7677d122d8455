/*
 * Runs a stack of timed speed stages in which the top stage plays first and the bottom one last.
 * Push and SetStage fill it, CountDown takes the frame time off the top and drops finished stages,
 * and TopFactor then turns what is left into a time factor. The caller keeps the applied speed
 * between frames: CountDown updates it, and TopFactor blends from it.
 */
#include "scripts/enemies/common/common.h"

#include "engine/ai/natives/aimath.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/keycache.h"

namespace scripts::common
{
namespace
{
// The hold values are markers compared exactly, not times. CountDown looks for them only where the
// time left is above 0, so they must stay positive.
bool Held(float remaining)
{
    return remaining == kSlowMotionHoldSpecial || remaining == kSlowMotionHoldOwned;
}

void Write(SlowMotionStack& s, std::int32_t index, float time, float speed)
{
    s.remaining[index] = time;
    s.duration[index] = time;
    s.speed[index] = speed;
}
const KeySpec kCombatKey[] = {{40, Combat_Manager::kObjectKey}};
} // namespace

ObjRef SlowMotion_CombatManager()
{
    static KeyCache<1> cache(kCombatKey);
    cache.Refresh();
    return cache[0];
}

void SlowMotion_Push(SlowMotionStack& s, float time, float speed)
{
    const std::int32_t count = s.count == kSlowMotionIdle ? 0 : s.count;
    // A full stack drops the new stage without a report.
    if (count < 0 || count >= SlowMotionStack::kStages)
    {
        return;
    }
    Write(s, count, time, speed);
    s.count = count + 1;
}

bool SlowMotion_SetStage(SlowMotionStack& s, std::int32_t index, float time, float speed)
{
    if (index < 0 || index >= SlowMotionStack::kStages)
    {
        return false;
    }
    Write(s, index, time, speed);
    // Only the stage at index is written. With a count of 1, setting index 3 makes the count 4 and
    // leaves stages 1 and 2 with whatever they held.
    if (s.count < index + 1)
    {
        s.count = index + 1;
    }
    return true;
}

void SlowMotion_Rescale(SlowMotionStack& s, std::int32_t first, float speed)
{
    const float base = s.speed[0];
    if (s.count <= 0 || base == speed)
    {
        return;
    }
    // The ratio is taken against stage 0, so rescale before overwriting that stage. From 0.5 to
    // 0.25, a stage at 1.5 becomes 0.75.
    const float k = speed / base;
    for (std::int32_t i = first < 0 ? 0 : first; k != 1.0f && i < s.count && i < SlowMotionStack::kStages; ++i)
    {
        s.speed[i] *= k;
    }
}

SlowMotionAfter SlowMotion_CountDown(SlowMotionStack& s, float dt, bool ownedApplied, bool hold, float* applied)
{
    if (s.count <= 0 || s.count > SlowMotionStack::kStages)
    {
        return SlowMotionAfter::Nothing;
    }
    for (std::int32_t i = s.count - 1; i >= 0; --i)
    {
        float left = s.remaining[i];
        float overshoot = 0.0f;
        if (!Held(left))
        {
            left -= dt;
            overshoot = left < 0.0f ? -left : 0.0f;
            left = left <= 0.0f ? 0.0f : left;
            s.remaining[i] = left;
        }
        if (left > 0.0f)
        {
            if (left == kSlowMotionHoldSpecial && !hold)
            {
                return SlowMotionAfter::Suspend;
            }
            return left == kSlowMotionHoldOwned && !ownedApplied ? SlowMotionAfter::Release : SlowMotionAfter::Nothing;
        }
        *applied = s.speed[i];
        s.count = i;
        if (i == 0)
        {
            return SlowMotionAfter::Nothing;
        }
        if (overshoot > 0.0f)
        {
            // Time beyond a stage's end is charged to the next one: 0.1 left and a step of 0.15
            // take 0.05 from the stage below.
            dt = overshoot;
        }
    }
    return SlowMotionAfter::Nothing;
}

float SlowMotion_TopFactor(const SlowMotionStack& s, float applied, bool* invalid)
{
    *invalid = false;
    if (s.count <= 0 || s.count > SlowMotionStack::kStages)
    {
        return 1.0f;
    }
    const std::int32_t top = s.count - 1;
    const float target = s.speed[top];
    float f = target;
    if (applied != target)
    {
        const float duration = s.duration[top];
        // Runs from 0 to 1 over the stage: from 1 to 0.1, halfway gives 0.55. A held stage keeps
        // its full time, so t stays 0 and the applied speed holds.
        const float t = duration > 0.0f ? 1.0f - s.remaining[top] / duration : 1.0f;
        f = AI_Math_Lerp(applied, target, t);
    }
    // Written as a negation so that a NaN is caught along with 0 and negative values.
    if (!(f > 0.0f))
    {
        *invalid = true;
        f = 0.0001f;
    }
    return f;
}

} // namespace scripts::common
