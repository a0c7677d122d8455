// stand-in: the Pouncer's hurt, animation events, status changes, doubles and answers are not built yet. They
// log their calls, while a test records, and answer empty.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <string>
#include <vector>

namespace scripts::Pouncer
{

void fnm_ActorComm_Interact(ObjRef pouncer, AI_Message* answer, const AI_Message& request);
// Its hurt messages and animation events.
void fnm_Hurt(ObjRef pouncer, AI_Message* answer, const AI_Message& message);
void fnm_AnimEvent(ObjRef pouncer, AI_Message* answer, const AI_Message& message);
// The changes of its status word turned into visibility, collision and activation.
void fn_Flags_Apply(ObjRef pouncer);
// Its body and remains doubles destroyed.
void fn_Doubles_Destroy(ObjRef pouncer);
// The Pouncer tells the fight it has arrived.
void fn_Arrival_Announce(ObjRef pouncer);

// The names of the steps called since recording was last turned on.
std::vector<std::string>& StepLog();
// Turns recording on or off; either way the log starts empty.
void RecordSteps(bool on);

} // namespace scripts::Pouncer
