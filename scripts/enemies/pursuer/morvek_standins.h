// stand-in: Morvek's action change and behaviour switch are not built yet. Each logs its call in the player
// stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek
{

void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a,
                      std::int32_t b);
// function is the AI function word the behaviour variable holds.
void fn_Behaviour_Switch(ObjRef actor, std::uint32_t function);

} // namespace scripts::Morvek
