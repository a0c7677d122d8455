/*
 * Works out the share of a movement due in the current event step and truncates floats to
 * integers.
 */
#include "engine/ai/natives/aiobjframe.h"

#include "engine/base/saturate.h"
#include "engine/world/eventstep.h"
#include "engine/world/eventtracks.h"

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
    // A duration of 120 makes a length of 2; a step of 0.5 then gives 0.25.
    const float length = context->event->duration / 60.0f;
    return EVE_EventStepTime / length;
}

std::int32_t AI_TruncToInt32(double value)
{
    return MATH_SaturateTo<std::int32_t>(value);
}

std::int64_t AI_TruncToInt64(double value)
{
    return MATH_SaturateTo<std::int64_t>(value);
}
