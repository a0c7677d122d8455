// The Pouncer's state answers to the other actors' communication (yes unless a rule says no, nothing
// reported) and its question put to another actor.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Pouncer
{

void fnm_ActorComm_State(ObjRef pouncer, AI_Message* answer, const AI_Message& request);
// The answer's id to the question (category | question, parameter 1 the parameter) through the combat
// manager; the request carries no sender.
void fni_ActorComm_Query(ObjRef pouncer, std::int32_t* out, ObjRef receiver, std::int32_t category,
                         std::int32_t question, std::int32_t parameter);
// The same question, its answer returned.
inline std::int32_t Asked(ObjRef pouncer, ObjRef receiver, std::int32_t category, std::int32_t question,
                          std::int32_t parameter = 0)
{
    std::int32_t answer = 0;
    fni_ActorComm_Query(pouncer, &answer, receiver, category, question, parameter);
    return answer;
}

} // namespace scripts::Pouncer
