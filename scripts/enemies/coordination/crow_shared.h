// What the crow's files share: the archive keys they resolve, once per world generation, in one cache.
#pragma once

#include "scripts/kit/keycache.h"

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
    kKeyCount,
};
// The cache, refreshed.
KeyCache<kKeyCount>& Keys();

} // namespace scripts::Crow
