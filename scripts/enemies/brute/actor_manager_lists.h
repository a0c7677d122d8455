// What the actor manager's procedures share about its lists.
#pragma once

#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/kit/vars.h"

#include <cstdint>

namespace scripts::Actor_Manager
{

// A count as the block holds it, bounded by the list's slots. A scene without the manager (the main menu's
// world) has empty lists: its callers read them with no manager every frame, which is no index fault.
inline std::int32_t CountOf(const AI_Instance* self, Array<std::int32_t> counts, std::int32_t type)
{
    if (!self)
    {
        return 0;
    }
    const std::int32_t count = GetAt(self, counts, type);
    return count < 0 ? 0 : count > static_cast<std::int32_t>(kSlots) ? static_cast<std::int32_t>(kSlots) : count;
}

// The control flag of the objects that accept AI messages: the only actors the walks consider.
inline constexpr std::int32_t kControlActive = 0x40000;

} // namespace scripts::Actor_Manager
