// stand-in: the Pouncer model is not built yet. Its communication steps log their calls, while a test
// records, and answer empty.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <string>
#include <vector>

namespace scripts::Pouncer
{

void fn_Sense(ObjRef pouncer);
void fnm_ActorComm_Interact(ObjRef pouncer, AI_Message* answer, const AI_Message& request);
void fnm_ActorComm_Queries(ObjRef pouncer, AI_Message* answer, const AI_Message& request);
void fn_Grid_Occupy(ObjRef pouncer);
// The Pouncer tells the fight it has arrived.
void fn_Arrival_Announce(ObjRef pouncer);

// The names of the steps called since recording was last turned on.
std::vector<std::string>& StepLog();
// Turns recording on or off; either way the log starts empty.
void RecordSteps(bool on);

} // namespace scripts::Pouncer
