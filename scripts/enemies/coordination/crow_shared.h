// What the crow's files share: the archive keys they resolve, once per world generation, in one cache.
#pragma once

#include "scripts/enemies/coordination/crow_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"

namespace scripts::Crow
{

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
    kFlyToSlotFn,
    kCinematicFn,
    kKeyCount,
};
// The cache, refreshed.
KeyCache<kKeyCount>& Keys();

// The first step of every flight behaviour: an inactive crow becomes active; a dead one is reported.
void CheckActive(ObjRef crow);

} // namespace scripts::Crow
