// stand-in: the fight manager's per-actor timers are not built yet. Clearing one logs its call in the
// player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies_FightManager
{

// Clears one timer of the actor.
void fn_Actor_ClearTimer(ObjRef manager, ObjRef actor, std::int32_t timer);

} // namespace scripts::Enemies_FightManager
