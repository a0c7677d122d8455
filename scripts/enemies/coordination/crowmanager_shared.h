// What the flock manager's files share: the archive keys they resolve, once per world generation, in one
// cache, and the state changes of the flags word.
#pragma once

#include "scripts/kit/keycache.h"

#include <cstdint>

struct AI_Instance;

namespace scripts::CrowManager
{

// The grid-path behaviour, which a kill hands track 2 to.
inline constexpr std::uint32_t kPathFollowKey = 0x2600099A;

enum KeyIndex
{
    kPathFollowFn,
    kEndFn,
    kFreeRunEndFn,
    kFrameFn,
    kFightManager,
    kGameState,
    kSpecialModeObject,
    kGlobal,
    kKeyCount,
};
// The cache, refreshed.
KeyCache<kKeyCount>& Keys();

void ChangeFlags(AI_Instance* self, std::int32_t clear, std::int32_t set);
// Whether the fight manager runs (it raises the game state's flag while it does).
bool FightManagerRunning();

} // namespace scripts::CrowManager
