// The fight manager's slot look-up, shared by its procedures and its frame.
#pragma once

#include "engine/ai/aitypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies_FightManager
{

// The slot of the actor, compared resolved with what each slot holds; -1 when not registered.
std::int32_t SlotOf(const AI_Instance* self, ObjRef actor);
// Whether the object runs an active AI (control flag 0x40000).
bool IsActive(ObjRef actor);

} // namespace scripts::Enemies_FightManager
