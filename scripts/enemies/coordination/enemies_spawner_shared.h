// What the spawner's files share: the archive keys they resolve, once per world generation, in one cache,
// and the state changes of the flags word.
#pragma once

#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Instance;

namespace scripts::Enemies_Spawner
{

enum KeyIndex
{
    kGenerateFn,
    kStopFn,
    kCombatManager,
    kGameState,
    kStopWaitObject,
    kCinematicModel,
    kKeyCount,
};
// The cache, refreshed.
KeyCache<kKeyCount>& Keys();

void ChangeFlags(AI_Instance* self, std::int32_t clear, std::int32_t set);
// The generation has nothing left to do.
void MarkComplete(AI_Instance* self);
// Templates of layout 0, at most five.
std::int32_t TemplateCount(ObjRef spawner);

} // namespace scripts::Enemies_Spawner
