// stand-in: the pursuer boss's tentacle models are not built; the activation a trigger asks for is
// logged for the tests.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek
{

// The tentacle strikes for the trigger with its number (1 to 5).
void fn_MSG_TentaculeActivation(ObjRef tentacle, ObjRef trigger, std::int32_t number);

} // namespace scripts::Morvek
