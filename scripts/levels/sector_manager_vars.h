// The sector manager's variable handles.
#pragma once

#include "engine/ai/aitypes.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/sector_manager_model.h"

namespace scripts::Sector_Manager
{

// The last argument of these handles is the row's position in kVars, from 0 to 8. A row inserted
// or moved there shifts the rows behind it, and the numbers here have to follow.
inline constexpr auto mai_Inside = RunOf<std::int32_t>(kVars, "mai_Inside", 0);
inline constexpr auto mi_CheckpointStateA = VarOf<std::int32_t>(kVars, "mi_CheckpointStateA", 1);
inline constexpr auto mi_DetectionOn = VarOf<std::int32_t>(kVars, "mi_DetectionOn", 2);
inline constexpr auto mi_WatchedCount = VarOf<std::int32_t>(kVars, "mi_WatchedCount", 3);
inline constexpr auto mi_SectorCount = VarOf<std::int32_t>(kVars, "mi_SectorCount", 4);
inline constexpr auto mao_Sectors = RunOf<std::uint32_t>(kVars, "mao_Sectors", 5);
inline constexpr auto mao_Watched = RunOf<std::uint32_t>(kVars, "mao_Watched", 6);
inline constexpr auto mi_CheckpointStateB = VarOf<std::int32_t>(kVars, "mi_CheckpointStateB", 7);
inline constexpr auto mao_Gates = RunOf<std::uint32_t>(kVars, "mao_Gates", 8);
inline constexpr auto kUniverseReady = CrossOf<std::int32_t>(kWrites, "SectorManagerReady");

// A count word of the block bounded by its list, whatever it holds.
inline std::int32_t Bounded(std::int32_t count, std::uint32_t capacity)
{
    // With a capacity of 85, -1 gives 0, 85 stays and 90 gives 85. Loops use the result as their
    // end, so a bad count word cannot lead them outside the list.
    return count < 0 ? 0 : count > static_cast<std::int32_t>(capacity) ? static_cast<std::int32_t>(capacity) : count;
}

} // namespace scripts::Sector_Manager
