// What the crow's files share: the archive keys they resolve, once per world generation, in one cache.
#pragma once

#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"

namespace scripts::Crow
{

// The flight behaviours that orders hand track 2 to.
inline constexpr std::uint32_t kFlyKey = 0x26000123;
inline constexpr std::uint32_t kFlockFlightKey = 0x26000136;
inline constexpr std::uint32_t kApproachKey = 0x2600099E;
inline constexpr std::uint32_t kStrikeFlightKey = 0x260009A0;

enum KeyIndex
{
    kFrameFn,
    kDeadFn,
    kInactiveFn,
    kFightManager,
    kCombatManager,
    kActorManager,
    kGameState,
    kGlobal,
    kSpecialModeObject,
    kPerchFn,
    kFallFn,
    kFlyFn,
    kFlockFlightFn,
    kApproachFn,
    kStrikeFlightFn,
    kHitRecoverFn,
    kKeyCount,
};
// The cache, refreshed.
KeyCache<kKeyCount>& Keys();

// The first step of every flight behaviour: an inactive crow becomes active; a dead one is reported.
void CheckActive(ObjRef crow);

} // namespace scripts::Crow
