// The Assassin's copies of the enemies' life and timing procedures: its spawner told of its death, its
// coming back and its going, the end of its lines and a randomised due time.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Assassin
{

void fn_Spawner_NotifyLife(ObjRef actor);
// A status with a bit of 0x204 keeps the actor in the spawner's live list.
void fn_Spawner_NotifyDestroy(ObjRef actor);
void fn_Dialog_EndSpeech(ObjRef actor);
// Three quarters to five quarters of the delay after the Assassin's clock.
void fnf_RandomDueTime(ObjRef actor, float* out, float delay);

} // namespace scripts::Assassin
