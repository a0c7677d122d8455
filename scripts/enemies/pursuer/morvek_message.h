// The pursuer's builder of actor-communication requests, which other models use for their own requests.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek
{

// out = a zero-filled message with the id word, the integer parameter and the second integer; the object
// is not read.
void fn_ActorComm_MakeMessage(ObjRef object, AI_Message* out, std::int32_t id, std::int32_t parameter,
                              std::int32_t second);

} // namespace scripts::Morvek
