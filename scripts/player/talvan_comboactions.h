// The combo actions: one table whose index names a node of one of the three combo trees (the normal
// nodes from 0, the time-power nodes from 84, the carried-object nodes from 206). Each section is a run
// of its own in the block; an index outside the three reads as no action, writes nowhere, and is reported.
#pragma once

#include "engine/ai/aitypes.h"

#include <cstdint>

namespace scripts::Talvan
{

inline constexpr std::int64_t kComboTimePowerFirst = 84;
inline constexpr std::int64_t kComboCarryFirst = 206;

std::int32_t ComboAction(const AI_Instance* instance, std::int64_t index);
void SetComboAction(AI_Instance* instance, std::int64_t index, std::int32_t action);

} // namespace scripts::Talvan
