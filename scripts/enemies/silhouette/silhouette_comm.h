// The Silhouette's actor communication: the common entry, its state and query answers, whether it is
// available for what another actor asks, and the asking side (its requests carry no sender).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Silhouette
{

void fnm_ActorComm(ObjRef actor, AI_Message* out, AI_Message* request);
void fnm_ActorComm_State(ObjRef actor, AI_Message* out, const AI_Message& request);
void fnm_ActorComm_Queries(ObjRef actor, AI_Message* out, const AI_Message& request);
void fnb_ActorComm_Ask(ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t category, std::int32_t question,
                       std::int32_t parameter);
void fn_ActorComm_NotifyCamera(ObjRef actor, std::int32_t interaction, std::int32_t parameter);
// Not busy with the current action when the flag is set, not on the leap network nor holding, alive and
// in none of the states that keep it out.
void fnb_IsAvailable(ObjRef actor, std::int32_t* out, std::int32_t flag);
// Whether the action keeps the Silhouette busy (a fast leap outside the slow motion, or a leap action).
void fnb_IsBusy(ObjRef actor, std::int32_t* out, std::int32_t action);

} // namespace scripts::Silhouette
