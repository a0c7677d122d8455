// The bits of the Pouncer's status and perception words and the grid mark it leaves.
#pragma once

#include <cstdint>

namespace scripts::Pouncer
{

// mi_Flags
inline constexpr std::int32_t kFlagOnCell = 0x1;
inline constexpr std::int32_t kFlagHidden = 0x2;
inline constexpr std::int32_t kFlagKilled = 0x4;
inline constexpr std::int32_t kFlagDestination = 0x80;
inline constexpr std::int32_t kFlagInFight = 0x1000;
inline constexpr std::int32_t kFlagAnnounced = 0x2000;
inline constexpr std::int32_t kFlagClinging = 0x4000;
inline constexpr std::int32_t kFlagDeactivated = 0x40000;
// What message 111 leaves: deactivated, hidden and waiting at its location, nothing else.
inline constexpr std::int32_t kFlagsOffline = 0x40042;

// mi_Sense: the low byte is the current action item's flags.
inline constexpr std::int32_t kItemFlagsMask = 0xFF;

// Cells an actor stands in or has reserved.
inline constexpr std::int32_t kGridMark = 32;

} // namespace scripts::Pouncer
