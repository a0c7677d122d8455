// Morvek's actor communication: the common entry, its state and query answers, and the asking side (its
// requests carry no sender).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Morvek
{

void fnm_ActorComm(ObjRef actor, AI_Message* out, AI_Message* request);
void fnm_ActorComm_State(ObjRef actor, AI_Message* out, const AI_Message& request);
void fnm_ActorComm_Queries(ObjRef actor, AI_Message* out, const AI_Message& request);
void fnb_ActorComm_Ask(ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t category, std::int32_t question,
                       std::int32_t parameter);

} // namespace scripts::Morvek
