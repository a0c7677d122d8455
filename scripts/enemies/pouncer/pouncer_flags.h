// The bits of the Pouncer's status and perception words and the grid mark it leaves.
#pragma once

#include <cstdint>

namespace scripts::Pouncer
{

// mi_Flags
inline constexpr std::int32_t kFlagOnCell = 0x1;
inline constexpr std::int32_t kFlagHidden = 0x2;
inline constexpr std::int32_t kFlagKilled = 0x4;
inline constexpr std::int32_t kFlagWeaponStrikes = 0x8;
inline constexpr std::int32_t kFlagShieldStrikes = 0x10;
inline constexpr std::int32_t kFlagWeak = 0x20;
inline constexpr std::int32_t kFlagAtLocation = 0x40;
inline constexpr std::int32_t kFlagDestination = 0x80;
inline constexpr std::int32_t kFlagHurtVisuals = 0x100;
inline constexpr std::int32_t kFlagClingSent = 0x200;
inline constexpr std::int32_t kFlagDeathPending = 0x400;
inline constexpr std::int32_t kFlagBodyDouble = 0x800;
inline constexpr std::int32_t kFlagInFight = 0x1000;
inline constexpr std::int32_t kFlagAnnounced = 0x2000;
inline constexpr std::int32_t kFlagClinging = 0x4000;
inline constexpr std::int32_t kFlagGettingUp = 0x8000;
inline constexpr std::int32_t kFlagAttackGranted = 0x10000;
inline constexpr std::int32_t kFlagDeactivated = 0x40000;
// What message 111 leaves: deactivated, hidden and waiting at its location, nothing else.
inline constexpr std::int32_t kFlagsOffline = 0x40042;

// mi_Sense: the low byte is the current action item's flags.
inline constexpr std::int32_t kItemFlagsMask = 0xFF;
inline constexpr std::int32_t kItemInterruptible = 0x1;
inline constexpr std::int32_t kItemTargetTime = 0x2;
inline constexpr std::int32_t kItemAcceptsInteraction = 0x4;
inline constexpr std::int32_t kItemGuarded = 0x8;
inline constexpr std::int32_t kItemEndsReaction = 0x10;
inline constexpr std::int32_t kItemKnockDown = 0x20;
inline constexpr std::int32_t kItemFaceTarget = 0x40;
inline constexpr std::int32_t kItemNotSolid = 0x80;
inline constexpr std::int32_t kSenseSlowMotion = 0x100;
inline constexpr std::int32_t kSenseCinematic = 0x200;
inline constexpr std::int32_t kSenseFallHit = 0x400;
inline constexpr std::int32_t kSenseHoldOff = 0x800;
inline constexpr std::int32_t kSenseRestored = 0x1000;

// Grid cells an actor cannot enter.
inline constexpr std::int32_t kCellBlocked = 0x20;

// Cells an actor stands in or has reserved.
inline constexpr std::int32_t kGridMark = 32;

} // namespace scripts::Pouncer
