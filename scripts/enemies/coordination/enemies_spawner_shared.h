// What the spawner's files share: the archive keys they resolve, once per world generation, in one cache,
// and the state changes of the flags word.
#pragma once

#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Instance;
struct AI_Message;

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
// A message word's id (bits 0-15) and required parameter (bits 16-23, 0 any) against a message: the
// configured start and stop messages of the spawners and their manager.
bool MessageMatches(std::int32_t word, const AI_Message& message);
// Sent at once without a delay, else through the delayed list.
void SendAfter(ObjRef receiver, AI_Message* message, float delay);
// Templates of layout 0, at most five.
std::int32_t TemplateCount(ObjRef spawner);

} // namespace scripts::Enemies_Spawner
