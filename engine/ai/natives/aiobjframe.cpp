#include "engine/ai/natives/aiobjframe.h"

#include "engine/world/eventstep.h"
#include "engine/world/eventtracks.h"

#include <cmath>
#include <limits>

namespace
{
template <typename T> T Truncate(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    // Both bounds are exact doubles for 32 bits; for 64 bits the upper one is 2^63, itself out of range.
    constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double high = -low;
    if (value <= low)
    {
        return std::numeric_limits<T>::min();
    }
    if (value >= high)
    {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(value);
}
} // namespace

float AI_Obj_MovementFactor()
{
    const EVE_Context* context = EVE_GetContext();
    if (!context->worldPass)
    {
        return 1.0f;
    }
    if (!context->event || context->event->duration == 0)
    {
        return 1.0f;
    }
    const float length = context->event->duration / 60.0f;
    return EVE_EventStepTime / length;
}

std::int32_t AI_TruncToInt32(double value)
{
    return Truncate<std::int32_t>(value);
}

std::int64_t AI_TruncToInt64(double value)
{
    return Truncate<std::int64_t>(value);
}
