// Durations in seconds where the engine's natives answer frames of 1/60 s: every script that reads an
// action's duration in seconds reads it here.
#pragma once

#include "engine/ai/natives/aiaction.h"

#include <cstdint>

namespace scripts
{

inline constexpr float kFramesPerSecond = 60.0f;

inline float ActionDurationSeconds(OBJ_GameObject* object, std::int32_t action)
{
    return AI_Act_GetActionDuration(object, action) / kFramesPerSecond;
}

} // namespace scripts
