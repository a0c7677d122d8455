// The boss model's actor communication: the common entry, its state and query answers (its own object
// named before each report), whether it is available, and the asking side (its requests carry it as the
// sender).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Sivrena
{

void fnm_ActorComm(ObjRef actor, AI_Message* out, AI_Message* request);
void fnm_ActorComm_State(ObjRef actor, AI_Message* out, const AI_Message& request);
void fnm_ActorComm_Queries(ObjRef actor, AI_Message* out, const AI_Message& request);
void fn_ActorComm_Build(ObjRef actor, AI_Message* request, std::int32_t id, std::int32_t int1, std::int32_t int2);
void fnb_ActorComm_Ask(ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t category, std::int32_t question,
                       std::int32_t parameter);
void fn_ActorComm_NotifyCamera(ObjRef actor, std::int32_t interaction, std::int32_t parameter);
// Alive, in none of the states and actions that keep it out, and neither hurt nor claiming the slow motion.
void fnb_IsAvailable(ObjRef actor, std::int32_t* out);

} // namespace scripts::Sivrena
