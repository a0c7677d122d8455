// The question an object asks an actor through the combat manager's communication.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::pursuer
{

// A reset message with the id, the parameter (+40) and the value (+44); the sender stays 0.
void fn_BuildActorQuery(ObjRef object, AI_Message* out, std::int32_t id, std::int32_t parameter, std::int32_t value);

} // namespace scripts::pursuer
